/*
 * Fills a panel with up to kFrames randomly picked games of one category and opens a game's link
 * when its picture is tapped. Main empties the panel and requests the feed; games are drawn from
 * the parsed records, their frames get tap holders, and the pictures then load one at a time, each
 * success or failure leading to the next. FimgInd is the position in that chain, and generation_
 * tells which fill a callback belongs to, so a late answer cannot touch a newer one. A fill ends
 * as Shown, NoGames or Failed, and remove returns the panel to Empty.
 */
#include "catalogue_panel.h"

#include <algorithm>

#include "core/picture_content.h"
#include "core/runtime.h"
#include "room/room_clip.h"
#include "shell/app_root.h"

namespace online {

namespace {
const char* const kFailedText = "The games could not be loaded.";
const char* const kNoGamesText = "No games to show here yet.";
}  // namespace

const char* CataloguePanel::name(Status s) {
  switch (s) {
    case Status::Empty: return "empty";
    case Status::Loading: return "loading";
    case Status::Shown: return "shown";
    case Status::Failed: return "failed";
    case Status::NoGames: return "noGames";
  }
  return "?";
}

void CataloguePanel::attached() {
  frame(1, [this] { setUp(); });
}

void CataloguePanel::setUp() {
  clip().stop();
  show("msgTxt", false);
  records_.clear();
  temp_.clear();
  rand_.clear();
  tempLoaders.clear();
  nameArray.clear();
}

// Wraps a callback with the generation at the time of wrapping. After Main or remove raises
// generation_ from, say, 3 to 4, a callback wrapped under 3 returns without running. The guard is
// tested first because generation_ cannot be read once the panel is gone.
template <class F>
auto CataloguePanel::current(F fn) {
  std::weak_ptr<rt::Node> alive = guard();
  return [this, alive, gen = generation_, fn](auto&&... args) {
    if (alive.expired() || gen != generation_) return;  // emptied or filled anew since
    fn(std::forward<decltype(args)>(args)...);
  };
}

std::string CataloguePanel::category() const { return owner<room::RoomClip>().help().str; }

void CataloguePanel::Main() {
  clearPanel();
  status_ = Status::Loading;
  rt::HttpRequest req;
  req.url = owner<shell::AppRoot>().settings().feedUrl();
  req.timeoutMs = owner<shell::AppRoot>().settings().catalogueTimeoutMs;
  req.maxBytes = kFeedMaxBytes;
  feedRequest_ = runtime().http().get(req, current([this](const rt::HttpResult& r) {
    // Zero means no request is in flight; it is cleared first so that cancelPending does not
    // cancel a finished one.
    feedRequest_ = 0;
    startApp(r);
  }));
}

void CataloguePanel::startApp(const rt::HttpResult& feed) {
  if (!feed.ok || feed.status < 200 || feed.status > 299) return fail(kFailedText);
  rt::XmlService* xml = runtime().services().xml.get();
  if (!xml) return fail(kFailedText);
  rt::XmlResult doc = xml->parse(feed.body, kFeedMaxBytes, 4);
  if (!doc.ok) return fail(kFailedText);
  // The category is read now, when the feed arrives, not when Main asked for it. An empty result
  // is not a failure: it leads through an empty draw to the no-games line in Limages.
  records_ = categoryRecords(doc.root, category());
  delay_ = runtime().timers().setTimeout(5, current([this] { getRandomNum(); }), guard());
}

void CataloguePanel::getRandomNum() {
  delay_ = 0;
  rand_.clear();
  for (rt::Node* label : nameArray) {
    label->setVisible(false);
    if (label->parent()) label->parent()->removeChild(label);
  }
  nameArray.clear();
  temp_ = records_;
  FimgInd = 1;
  // Ten picks, each uniform over the games not yet picked; fewer when the
  // category has fewer.
  while (static_cast<int>(rand_.size()) < kFrames && !temp_.empty()) {
    // Both bounds are inclusive, hence size minus one; the loop's empty test keeps that from
    // wrapping below zero. With 3 games left the index is 0 to 2, and erasing the picked record
    // keeps it from being drawn twice.
    std::uniform_int_distribution<size_t> pick(0, temp_.size() - 1);
    size_t i = pick(random_);
    rand_.push_back(std::move(temp_[i]));
    temp_.erase(temp_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  Limages();
}

void CataloguePanel::Limages() {
  tempLoaders.clear();
  for (int k = 1; k <= kFrames; ++k) {
    rt::Node* frame = child("refMc" + std::to_string(k));
    if (!frame) continue;
    const bool used = k <= static_cast<int>(rand_.size());
    frame->setVisible(used);  // a frame without a game is hidden, not empty
    if (!used) continue;
    auto holder = std::make_shared<rt::Node>("holder");
    holder->setButtonMode(true);
    frame->addChild(holder);
    tempLoaders.push_back(holder.get());
    onTap(*holder, "selectImage", [this, k] { selectImage(k); });
  }
  if (rand_.empty()) {
    status_ = Status::NoGames;  // every frame is hidden: only the line shows
    show("loadingMc", false);
    setText("msgTxt", kNoGamesText);
    show("msgTxt", true);
    return;
  }
  FloadIntroImage();
}

void CataloguePanel::FloadIntroImage() {
  rt::HttpRequest req;
  // FimgInd counts from 1 and rand_ from 0. The index is in range because Limages returns early on
  // an empty draw and pictureDone checks before calling again.
  req.url = rand_[static_cast<size_t>(FimgInd - 1)].icon;
  req.timeoutMs = owner<shell::AppRoot>().settings().catalogueTimeoutMs;
  req.maxBytes = pictureLimits().maxBytes;
  pictureRequest_ = runtime().http().get(req, current([this](const rt::HttpResult& r) {
    pictureRequest_ = 0;
    rt::PictureService* pictures = runtime().services().pictures.get();
    if (!r.ok || r.status < 200 || r.status > 299 || !pictures) return FimageFailed();
    pictureDecode_ = pictures->decode(r.body, pictureLimits(), current([this](const rt::PictureResult& p) {
      pictureDecode_ = 0;
      if (!p.ok) return FimageFailed();
      FimageLoaded(p.picture);
    }));
  }));
}

void CataloguePanel::FimageLoaded(rt::DecodedPicture picture) {
  const size_t k = static_cast<size_t>(FimgInd - 1);
  // The picture fills the frame's opening, its proportions kept, centred.
  double s = std::min(kPictureSide / picture.width, kPictureSide / picture.height);
  double w = picture.width * s, h = picture.height * s;
  auto pic = std::make_shared<rt::Node>("picture");
  pic->setContent(std::make_unique<rt::PictureContent>(std::move(picture), w, h));
  pic->setInteractive(false);  // the holder takes the tap
  pic->setPosition((kPictureSide - w) / 2, (kPictureSide - h) / 2);
  if (k < tempLoaders.size()) tempLoaders[k]->addChild(pic);

  rt::Node* frame = child("refMc" + std::to_string(FimgInd));
  rt::Node* names = child("nameCont");
  // The label is optional: without the frame, the name container or the symbol, the picture still
  // counts as loaded.
  if (frame && names && runtime().library().symbol("nameMc")) {
    std::shared_ptr<rt::Clip> label = runtime().create("nameMc");
    label->setName("name" + std::to_string(FimgInd));
    label->setPosition(frame->x() - 10, frame->y() + 102);
    runtime().attach(*names, label);
    if (auto* field = label->child("imgTxt") ? dynamic_cast<rt::TextContent*>(label->child("imgTxt")->content()) : nullptr)
      field->setText(rand_[k].game_name);
    nameArray.push_back(label.get());
  }
  ++loadedCount_;
  pictureDone();
}

void CataloguePanel::FimageFailed() {
  if (rt::Node* frame = child("refMc" + std::to_string(FimgInd))) frame->setVisible(false);
  pictureDone();
}

// One picture is in, or given up: the next one loads, one after another.
void CataloguePanel::pictureDone() {
  ++FimgInd;
  const int picks = static_cast<int>(rand_.size());
  // With 10 picks the loading sign goes after the fifth picture, loaded or failed, while the rest
  // still load; with 3 picks it goes after the third.
  if (FimgInd - 1 == std::min(5, picks)) show("loadingMc", false);
  if (FimgInd <= picks) return FloadIntroImage();
  // Fails only when not one picture loaded; a single success is enough for Shown.
  if (loadedCount_ == 0) return fail(kFailedText);
  status_ = Status::Shown;
}

void CataloguePanel::selectImage(int k) {
  if (k < 1 || k > static_cast<int>(rand_.size())) return;
  const GameRecord& r = rand_[static_cast<size_t>(k - 1)];
  runtime().system().openUrl(r.goole_play_link);
  sendMyScore(r.id);
}

void CataloguePanel::sendMyScore(const std::string& gameId) {
  runtime().system().openUrl(owner<shell::AppRoot>().settings().counterUrl(counterId(gameId)));
}

void CataloguePanel::fail(const std::string& message) {
  status_ = Status::Failed;
  show("loadingMc", false);
  for (int k = 1; k <= kFrames; ++k) show("refMc" + std::to_string(k), false);
  setText("msgTxt", message);
  show("msgTxt", true);
}

void CataloguePanel::cancelPending() {
  ++generation_;  // whatever is still on its way is dropped when it arrives
  if (feedRequest_) runtime().http().cancel(feedRequest_);
  if (pictureRequest_) runtime().http().cancel(pictureRequest_);
  if (pictureDecode_ && runtime().services().pictures) runtime().services().pictures->cancel(pictureDecode_);
  if (delay_) runtime().timers().clear(delay_);
  feedRequest_ = pictureRequest_ = 0;
  pictureDecode_ = 0;
  delay_ = 0;
}

void CataloguePanel::clearPanel() {
  // Comes first, so that no earlier callback can add to the lists being emptied below.
  cancelPending();
  FimgInd = 1;
  loadedCount_ = 0;
  show("loadingMc", true);
  show("msgTxt", false);
  for (rt::Node* label : nameArray) {
    label->setVisible(false);
    if (label->parent()) label->parent()->removeChild(label);
  }
  // The lists hold raw pointers while the parents keep the nodes, so the nodes are detached before
  // the lists are cleared.
  for (rt::Node* holder : tempLoaders)
    if (holder->parent()) holder->parent()->removeChild(holder);
  for (int k = 1; k <= kFrames; ++k) show("refMc" + std::to_string(k), true);
  records_.clear();
  temp_.clear();
  rand_.clear();
  tempLoaders.clear();
  nameArray.clear();
}

void CataloguePanel::remove() {
  clearPanel();
  status_ = Status::Empty;
}

}  // namespace online
