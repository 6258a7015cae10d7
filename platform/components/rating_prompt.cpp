/*
 * Decides when to ask the player for a rating, draws the dialog and records the answer. create has
 * to come first: it reads the store, counts the launch and saves. launchHook then compares the
 * kept counts and days with the configured thresholds and may show the dialog. A tapped button
 * posts its answer to choose, which hides the dialog, saves and reports to the outcome callback.
 */
#include "rating_prompt.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/content.h"
#include "core/stage.h"

namespace rt {

std::string FileRatingStore::load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void FileRatingStore::save(const std::string& text) {
  // Failures of the directory creation and the rename land in ec and are not thrown, so a store
  // that cannot be written does not stop the game.
  std::error_code ec;
  std::filesystem::path p(path_);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string tmp = path_ + ".new";
  {
    // The stream lives in its own block so that it is flushed and closed before the rename puts
    // the file in place.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;  // nowhere to keep it: the prompt carries on in memory
    out << text;
    if (!out) return;
  }
  std::filesystem::rename(tmp, p, ec);
}

namespace {

int64_t wallClockDay() {
  using namespace std::chrono;
  // Whole days since the clock's epoch, rounded down: 49 hours give day 2. The day changes at
  // midnight UTC, not local time.
  return duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24;
}

constexpr double kDesignW = 800, kDesignH = 480;

std::shared_ptr<Node> rectNode(std::string name, Rect r, uint32_t argb, bool takesTouches) {
  auto n = std::make_shared<Node>(std::move(name));
  n->setContent(std::make_unique<RectShape>(r, argb));
  n->setInteractive(takesTouches);
  return n;
}

}  // namespace

RatingPrompt::RatingPrompt(Runtime& runtime, std::unique_ptr<RatingStore> store, std::function<int64_t()> today)
    : rt_(runtime), store_(std::move(store)), today_(today ? std::move(today) : wallClockDay) {}

// Handlers and posted answers may still be waiting when the prompt goes. They hold a weak
// reference to alive_, which expires with the object, and test it before using this.
RatingPrompt::~RatingPrompt() {
  *alive_ = false;
  hide();
}

void RatingPrompt::load() {
  // Everything is reset first, so a field that is missing or of the wrong type keeps its default.
  launches_ = 0;
  firstDay_ = laterDay_ = -1;
  choice_.clear();
  autoPrompt_ = true;
  // The last argument turns exceptions off: empty or damaged text gives a discarded value, which
  // is not an object.
  nlohmann::json j = nlohmann::json::parse(store_->load(), nullptr, false);
  if (!j.is_object()) return;  // nothing kept, or damaged: a first launch
  auto num = [&](const char* k, int64_t fallback) {
    return j.contains(k) && j[k].is_number_integer() ? j[k].get<int64_t>() : fallback;
  };
  // Held between 0 and 1000000, so neither the cast to int nor the increment in create can
  // overflow: -5 becomes 0 and 2000000 becomes 1000000.
  launches_ = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(num("launches", 0), 1000000)));
  firstDay_ = num("firstDay", -1);
  laterDay_ = num("laterDay", -1);
  if (j.contains("choice") && j["choice"].is_string()) {
    std::string c = j["choice"].get<std::string>();
    // A non-empty choice_ keeps launchHook from asking, so only the two known answers are
    // accepted.
    if (c == "never" || c == "rated") choice_ = c;
  }
  if (j.contains("autoPrompt") && j["autoPrompt"].is_boolean()) autoPrompt_ = j["autoPrompt"].get<bool>();
}

void RatingPrompt::save() {
  nlohmann::json j = {{"launches", launches_}, {"firstDay", firstDay_}, {"laterDay", laterDay_},
                      {"choice", choice_}, {"autoPrompt", autoPrompt_}};
  store_->save(j.dump() + "\n");
}

void RatingPrompt::create(const RatingPromptConfig& config, std::function<void(RatingOutcome)> outcome) {
  // Taken before the created_ test, so a repeated call still brings in new texts and a new
  // callback.
  config_ = config;
  outcome_ = std::move(outcome);
  if (created_) return;  // one launch, counted once
  created_ = true;
  load();
  ++launches_;
  if (firstDay_ < 0) firstDay_ = today_();
  save();
}

void RatingPrompt::launchHook() {
  if (!created_ || dialog_ || shownThisLaunch_ || !choice_.empty() || !autoPrompt_) return;
  if (launches_ < config_.launchesUntilPrompt) return;
  int64_t day = today_();
  // With a first day of 100 and daysUntilPrompt of 3, day 102 is too early and day 103 passes. The
  // wait after "later" counts the same way, and -1 means there was none.
  if (day - firstDay_ < config_.daysUntilPrompt) return;
  if (laterDay_ >= 0 && day - laterDay_ < config_.daysBeforeReminding) return;
  // Stays set until the next launch, so "later" does not bring the dialog back in this one even
  // with a reminder wait of 0 days.
  shownThisLaunch_ = true;
  show();
  if (outcome_) outcome_(RatingOutcome::Displayed);
}

void RatingPrompt::showRatingsPageNow() {
  if (!config_.ratingsPageUrl.empty() && rt_.services().system) rt_.system().openUrl(config_.ratingsPageUrl);
}

void RatingPrompt::setAutoPrompt(bool on) {
  // Before create the kept values have not been loaded, and saving here would overwrite them with
  // defaults.
  if (!created_) return;
  autoPrompt_ = on;
  save();
}

void RatingPrompt::show() {
  dialog_ = std::make_shared<Node>("ratingPrompt");
  rt_.stage().addChild(dialog_);
  layOut();
  std::weak_ptr<bool> alive = alive_;
  rt_.stage().on(EventType::Resize, HandlerKey{this, "ratingPromptLayout"},
                 [this, alive](Event&) {
                   if (!alive.expired()) layOut();
                 },
                 dialog_);
}

// Rebuilds the whole dialog from the current stage size, both when it is first shown and after
// each resize; dialog_ itself stays the same node.
void RatingPrompt::layOut() {
  if (!dialog_) return;
  dialog_->removeAllChildren();
  const Stage& st = rt_.stage();
  const double sw = st.stageWidth(), sh = st.stageHeight();
  // The scrim takes every touch meant for the game below.
  dialog_->addChild(rectNode("scrim", {0, 0, sw, sh}, 0xA01E0C03, true));
  // The smaller ratio fits the whole design on the stage, and the panel is centred in what is
  // left. A 1600 by 900 stage gives min(2, 1.875) = 1.875, so the panel sits at x 50, y 0.
  const double s = std::min(sw / kDesignW, sh / kDesignH);
  auto panel = std::make_shared<Node>("panel");
  panel->setScaleX(s);
  panel->setScaleY(s);
  panel->setPosition((sw - kDesignW * s) / 2, (sh - kDesignH * s) / 2);
  dialog_->addChild(panel);

  const Rect box{140, 110, 520, 260};
  panel->addChild(rectNode("frame", box, 0xFF9A5C2E, true));
  panel->addChild(rectNode("paper", {box.x + 10, box.y + 10, box.width - 20, box.height - 20}, 0xFFFBF1DA, false));
  auto text = [&](const std::string& str, double x, double y, double width, double size, uint32_t rgb, bool bold) {
    Placement p;
    p.kind = Placement::Kind::Text;
    p.text = {str, width, size, rgb, TextAlign::Center, bold};
    auto n = rt_.instantiate(p);
    n->setPosition(x, y);
    n->setInteractive(false);
    return n;
  };
  panel->addChild(text(config_.title, box.x, box.y + 34, box.width, 26, 0x74365A, true));
  panel->addChild(text(config_.message, box.x, box.y + 92, box.width, 17, 0x4A2A14, false));

  struct Choice {
    const char* name;
    const std::string* label;
    uint32_t face, ink;
    RatingOutcome outcome;
  };
  const Choice choices[] = {
      {"rate", &config_.rateLabel, 0xFF23706E, 0xFFF6E0, RatingOutcome::DidRate},
      {"later", &config_.laterLabel, 0xFFF1DFB8, 0x4A2A14, RatingOutcome::DeclinedToRate},
      {"never", &config_.neverLabel, 0xFF74365A, 0xFFF6E0, RatingOutcome::WillNeverRate},
  };
  const double bw = 152, bh = 56, gap = 12;
  // Centres the row of three: 3 * 152 + 2 * 12 = 480 of the box's 520, so the buttons start at x
  // 160, 324 and 488.
  double x = box.x + (box.width - (3 * bw + 2 * gap)) / 2;
  const double y = box.y + box.height - bh - 34;
  std::weak_ptr<bool> alive = alive_;
  for (const Choice& c : choices) {
    auto button = rectNode(c.name, {0, 0, bw, bh}, 0xFFD9A441, true);
    button->setPosition(x, y);
    button->setButtonMode(true);
    button->addChild(rectNode("face", {3, 3, bw - 6, bh - 6}, c.face, false));
    button->addChild(text(*c.label, 0, bh / 2 - 0.56 * 16, bw, 16, c.ink, true));
    RatingOutcome what = c.outcome;
    button->on(EventType::Tap, HandlerKey{this, c.name},
               [this, alive, what](Event&) {
                 // Chosen at the next turn: the button's own tap is still being delivered.
                 rt_.post([this, alive, what] {
                   if (!alive.expired()) choose(what);
                 });
               },
               dialog_);
    panel->addChild(button);
    x += bw + gap;
  }
}

void RatingPrompt::choose(RatingOutcome what) {
  if (!dialog_) return;  // a second tap of the same turn
  // Hiding comes before the callback, so showing() is already false when outcome_ runs.
  hide();
  switch (what) {
    case RatingOutcome::DidRate:
      choice_ = "rated";
      save();
      // The answer is saved before the browser opens, so it is kept even if the player does not
      // return to the game.
      showRatingsPageNow();
      break;
    case RatingOutcome::DeclinedToRate:
      laterDay_ = today_();
      save();
      break;
    case RatingOutcome::WillNeverRate:
      choice_ = "never";
      save();
      break;
    case RatingOutcome::Displayed: break;
  }
  if (outcome_) outcome_(what);
}

void RatingPrompt::hide() {
  if (!dialog_) return;
  // The local pointer keeps the node alive until it is off the stage, while dialog_ is already
  // null.
  std::shared_ptr<Node> d = std::move(dialog_);
  dialog_.reset();
  rt_.stage().off(EventType::Resize, HandlerKey{this, "ratingPromptLayout"});
  if (d->parent()) d->parent()->removeChild(d.get());
}

}  // namespace rt
