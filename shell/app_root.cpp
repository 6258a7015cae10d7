/*
 * Starts the app's root: fits the content to the stage, sends one network probe and keeps its
 * outcome in netStatus. A completed probe goes on to set up the rating prompt, while a failed one
 * merely records the failure. The rating calls further down do nothing until that set-up has
 * happened.
 */
#include "app_root.h"

#include "core/runtime.h"

namespace shell {

void AppRoot::attached() {
  frame(1, [this] { startUp(); });
}

void AppRoot::startUp() {
  clip().stop();
  // The stage never scales or centres the content here: its size is the
  // screen's in pixels and its origin the top-left corner, so all scaling is ours.
  on(runtime().stage(), rt::EventType::Resize, "resizeBg", [this](rt::Event&) { scaleSetting(); });
  scaleSetting();

  urlPath = settings_->probeUrl();
  rt::HttpRequest req;
  req.url = urlPath;
  req.timeoutMs = settings_->probeTimeoutMs;
  req.wantBody = false;  // only whether it completes counts
  // The answer can arrive after this node is gone; the weak guard lets the callback notice that
  // before it touches the object.
  std::weak_ptr<rt::Node> alive = guard();
  nloader = runtime().http().get(req, [this, alive](const rt::HttpResult& r) {
    if (alive.expired()) return;
    probeAnswered(r.ok);
  });
  // 0 means no answer yet; checkConnection sets 1 and failureConnection sets 2.
  netStatus = 0;
  // Without these flags probeAnswered would ignore the result.
  checkNetStatus();
  wthrw = sndVar = sw_view = false;
}

// Sizes game1 to the stage, then copies the resulting scales to gameAll. The order matters, since
// the scales are read back after the resize. Width and height scale separately, so proportions can
// change.
void AppRoot::scaleSetting() {
  rt::Node* game1 = clip().child("game1");
  rt::Node* gameAll = clip().child("gameAll");
  if (!game1 || !gameAll) return;
  rt::Stage& stage = runtime().stage();
  game1->setWidth(stage.stageWidth());
  game1->setHeight(stage.stageHeight());
  gameAll->setY(0);
  gameAll->setScaleX(game1->scaleX());
  gameAll->setScaleY(game1->scaleY());
}

void AppRoot::checkNetStatus() { completionAttached_ = failureAttached_ = true; }
void AppRoot::remNetStatus() { completionAttached_ = failureAttached_ = false; }

void AppRoot::probeAnswered(bool completed) {
  if (completed && completionAttached_) checkConnection();
  if (!completed && failureAttached_) failureConnection();
}

void AppRoot::checkConnection() {
  netStatus = 1;
  ratingGameFun();
}

void AppRoot::failureConnection() {
  netStatus = 2;
  remNetStatus();
}

void AppRoot::ratingGameFun() {
  rt::RatingPromptService* prompt = runtime().services().rating.get();
  // With no rating service ratingPrompt_ is not set here, and RatingPopup and showRatingsPageNow
  // rely on that flag before using the service pointer.
  if (!prompt) return;
  rt::RatingPromptConfig c;
  c.appId = "";
  c.title = "Rate This App";
  c.message = "If you like this app, please rate it!";
  c.rateLabel = "Rate Now";
  c.laterLabel = "Ask Me Later";
  c.neverLabel = "Don't ask again";
  c.launchesUntilPrompt = 2;
  c.daysUntilPrompt = 0;
  c.daysBeforeReminding = 0;
  c.ratingsPageUrl = settings_->ratingsPageUrl;
  std::weak_ptr<rt::Node> alive = guard();
  prompt->create(c, [this, alive](rt::RatingOutcome o) {
    if (alive.expired()) return;
    switch (o) {
      case rt::RatingOutcome::DidRate: onDidRate(); break;
      case rt::RatingOutcome::DeclinedToRate: onDeclinedToRate(); break;
      case rt::RatingOutcome::WillNeverRate: onWillNeverRate(); break;
      case rt::RatingOutcome::Displayed: onRateDisplayed(); break;
    }
  });
  ratingPrompt_ = true;
}

void AppRoot::onDidRate() {
  // Once the user has rated, automatic prompting is switched off.
  if (rt::RatingPromptService* prompt = runtime().services().rating.get()) prompt->setAutoPrompt(false);
}

void AppRoot::RatingPopup() {
  if (!ratingPrompt_) return;
  runtime().services().rating->launchHook();
}

void AppRoot::showRatingsPageNow() {
  if (!ratingPrompt_) return;
  runtime().services().rating->showRatingsPageNow();
}

}  // namespace shell
