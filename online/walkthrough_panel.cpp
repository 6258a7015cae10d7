#include "walkthrough_panel.h"

#include <algorithm>

#include "core/picture_content.h"
#include "core/runtime.h"
#include "hint_picture.h"
#include "room/my_var.h"
#include "room/room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"

namespace online {

namespace {

// Whether the node and every node above it show.
bool showing(rt::Node& n) {
  for (const rt::Node* p = &n; p; p = p->parent())
    if (!p->visible()) return false;
  return n.stage() != nullptr;
}

constexpr const char* kNoVideoText = "The video could not be loaded.";
constexpr const char* kInBrowserText = "The walkthrough plays in your browser.";
constexpr const char* kOfflineText = "The video needs a connection.";

}  // namespace

const char* WalkthroughPanel::name(Player p) {
  switch (p) {
    case Player::Loading: return "loading";
    case Player::Loaded: return "loaded";
    case Player::Ready: return "ready";
    case Player::Failed: return "failed";
    case Player::InBrowser: return "browser";
  }
  return "?";
}

void WalkthroughPanel::attached() {
  frame(1, [this] { setUp(); });
}

rt::VideoPlayerRequest WalkthroughPanel::request() const {
  const shell::Settings& s = owner<shell::AppRoot>().settings();
  return {s.videoHost, s.videoId, kLoadTimeoutMs};
}

void WalkthroughPanel::button(std::string_view path, std::string name, void (WalkthroughPanel::*fn)()) {
  if (rt::Node* b = child(path)) {
    b->setButtonMode(true);
    onTap(*b, std::move(name), [this, fn] { (this->*fn)(); });
  }
}

void WalkthroughPanel::setUp() {
  clip().stop();
  show("wclsBtn", false);
  show("wwatchBtn", false);
  show("wmsgTxt", false);
  show("whint", false);
  show("whintBtn", false);
  show("wvideoBtn", false);
  button("whintBtn", "showHint", &WalkthroughPanel::showHint);
  button("wvideoBtn", "showVideo", &WalkthroughPanel::showVideo);
  button("whint.moveBtn", "revealMove", &WalkthroughPanel::revealMove);
  runtime().onFrame(rt::HandlerKey{this, "watchOpening"}, [this] { watchOpening(); }, guard());
  rt::VideoPlayerService* players = runtime().services().video.get();
  std::weak_ptr<rt::Node> alive = guard();
  auto live = [this, alive](auto fn) {
    return [this, alive, fn](auto&&... args) {
      if (!alive.expired()) (this->*fn)(std::forward<decltype(args)>(args)...);
    };
  };
  rt::VideoPlayerEvents events;
  events.init = live(&WalkthroughPanel::onLoaderInit);
  events.ready = live(&WalkthroughPanel::onPlayerReady);
  events.stateChange = live(&WalkthroughPanel::onPlayerStateChange);
  events.failed = live(&WalkthroughPanel::onPlayerFailed);
  if (players) my_player = players->load(request(), std::move(events));
  if (!my_player) {
    state_ = Player::InBrowser;
    showMessage(kInBrowserText);
    if (rt::Node* b = child("wwatchBtn")) {
      b->setVisible(true);
      b->setButtonMode(true);
      onTap(*b, "watchInBrowser", [this] { watchInBrowser(); });
    }
    show("wclsBtn", true);
    return;
  }
  // The player follows its holder: where it stands, and whether the panel shows.
  runtime().onFrame(rt::HandlerKey{this, "placePlayer"}, [this] { placePlayer(); }, guard());
  placePlayer();
}

void WalkthroughPanel::placePlayer() {
  if (!my_player) return;
  rt::Node* holder = child("vLoad");
  if (!holder) return;
  rt::Matrix m = holder->concatenatedMatrix();
  // The shell's exit dialog comes over the panel; a player drawn by the
  // platform above the game would hide it, so it steps away meanwhile.
  // The hint, shown in its place, is drawn by the game: the player steps away too.
  rt::Node* dialog = owner<shell::ShellClip>().clip().child("exitBg");
  bool covered = dialog && dialog->visible();
  my_player->place(m.tx, m.ty, m.a, m.d, showing(*holder) && !covered && !hintShown_);
}

void WalkthroughPanel::onLoaderInit() {
  if (state_ == Player::Loading) state_ = Player::Loaded;
  loaded_ = true;
}

void WalkthroughPanel::onPlayerReady() {
  if (!my_player) return;
  loaded_ = true;
  state_ = Player::Ready;
  owner<shell::ShellClip>().walkLoaded = true;
  show("wmsgTxt", false);
  show("wclsBtn", true);
  my_player->setSize(650, 450);
  if (open_) layOut();
}

void WalkthroughPanel::onPlayerStateChange(int state) { lastState_ = state; }

void WalkthroughPanel::onPlayerFailed(const std::string&) {
  // Nothing of it is left to release: the video is gone, the panel says so and
  // offers its close button at once, open or not.
  my_player.reset();
  loaded_ = false;
  runtime().offFrame(rt::HandlerKey{this, "placePlayer"});
  state_ = Player::Failed;
  showMessage(kNoVideoText);
  show("wclsBtn", true);
  // Given up while open: the hint takes the player's place at once.
  if (open_ && !hintShown_) {
    hintShown_ = true;
    refreshHint();
  }
  if (open_) layOut();
}

void WalkthroughPanel::delVideoFun() {
  if (!hasPlayer()) return;
  my_player->destroy();
  my_player->cueVideoById(owner<shell::AppRoot>().settings().videoId, 1);
}

void WalkthroughPanel::watchInBrowser() {
  runtime().system().openUrl(rt::VideoPlayerService::watchPage(request()));
}

void WalkthroughPanel::showMessage(const std::string& text) {
  setText("wmsgTxt", text);
  show("wmsgTxt", true);
}

bool WalkthroughPanel::playerCanShow() const {
  if (!my_player || state_ == Player::Failed || state_ == Player::InBrowser) return false;
  return owner<shell::AppRoot>().netStatus != 2;
}

void WalkthroughPanel::watchOpening() {
  const bool open = clip().visible();
  // A picture drawn before all its art was at hand is drawn again once it is.
  if (open_ && hintShown_ && !pictureMissing_.empty() &&
      std::all_of(pictureMissing_.begin(), pictureMissing_.end(), [](const rt::Texture* t) { return t->hasPixels(); })) {
    pictureRow_ = 0;
    showPicture();
  }
  if (open == open_) return;
  open_ = open;
  if (open) {
    // Each opening starts from the video where it can show, else from the
    // hint of the game as it stands now; its move is a tap away again.
    hintShown_ = !playerCanShow();
    if (hintShown_) refreshHint();
    if (hintShown_ && my_player) showMessage(kOfflineText);  // still loading, but offline
  } else {
    hintShown_ = false;
  }
  moveShown_ = false;
  layOut();
  placePlayer();
}

void WalkthroughPanel::showHint() {
  if (!open_ || hintShown_) return;
  hintShown_ = true;
  moveShown_ = false;
  delVideoFun();  // no video plays unseen behind the hint
  refreshHint();
  layOut();
  placePlayer();
}

void WalkthroughPanel::showVideo() {
  if (!open_ || !hintShown_ || !playerCanShow()) return;
  hintShown_ = false;
  layOut();
  placePlayer();
}

void WalkthroughPanel::revealMove() {
  if (!hintShown_ || !step_) return;
  moveShown_ = true;
  layOut();
}

void WalkthroughPanel::refreshHint() {
  step_ = puzzles::nextStep(room::store(), owner<room::RoomClip>().bar().barNames());
  if (step_) {
    setText("whint.hintTxt", std::string(step_->hint));
    setText("whint.moveTxt", std::string(step_->move));
  }
  showPicture();
}

void WalkthroughPanel::showPicture() {
  const int row = step_ ? step_->row : 0;
  if (row == pictureRow_ && (picture_ || !step_)) return;
  rt::Node* holder = child("whint.hintPic");
  if (picture_ && picture_->parent()) picture_->parent()->removeChild(picture_);
  picture_ = nullptr;
  pictureRow_ = row;
  pictureMissing_.clear();
  if (!step_ || !holder) return;
  // Drawn from the art of the room the panel stands in.
  std::optional<HintPicture> pic = drawHintPicture(runtime(), owner<room::RoomClip>().clip().className(), *step_);
  if (!pic) return;
  auto node = std::make_shared<rt::Node>("picture");
  node->setContent(std::make_unique<rt::PictureContent>(std::move(pic->pixels), pic->width, pic->height));
  node->setInteractive(false);
  node->setPosition(-pic->width / 2, 0);  // the holder marks the picture's top middle
  holder->addChild(node);
  picture_ = node.get();
  pictureMissing_ = std::move(pic->missing);
}

// What shows follows from the mode: the hint or the player, the button to the
// other one, the move or the button that reveals it.
void WalkthroughPanel::layOut() {
  const bool hint = open_ && hintShown_;
  show("whint", hint);
  show("whintBtn", open_ && !hintShown_ && playerCanShow());
  show("wvideoBtn", hint && playerCanShow());
  show("whint.hintTxt", hint && step_);
  show("whint.hintPic", hint && step_);
  show("whint.moveBtn", hint && step_ && !moveShown_);
  show("whint.moveTxt", hint && step_ && moveShown_);
  // The hint never stands without its way out.
  if (hint) show("wclsBtn", true);
}

}  // namespace online
