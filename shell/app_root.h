#pragma once
// AppRoot: the outermost clip. It lays the shell out over the stage, sends the
// one connectivity probe and holds the flags that the shell, the room and the
// walkthrough share.

#include <memory>
#include <string>

#include "core/behaviour.h"
#include "services/http.h"
#include "settings.h"

namespace shell {

class AppRoot : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "AppRoot";
  explicit AppRoot(std::shared_ptr<const Settings> settings) : settings_(std::move(settings)) {}
  void attached() override;

  const Settings& settings() const { return *settings_; }

  std::string urlPath;
  rt::RequestId nloader = 0;
  int netStatus = 0;  // 0 pending, 1 reachable, 2 unreachable
  bool wthrw = false;    // the walkthrough is open
  bool sndVar = false;   // all sounds were stopped by a focus loss
  bool sw_view = false;  // the full-screen web view is open

  void scaleSetting();
  void checkNetStatus();
  void remNetStatus();
  void checkConnection();
  void failureConnection();

  // The rating prompt: set up once the service answered the probe; without a
  // prompt on the platform the hook and the ratings page do nothing.
  void ratingGameFun();
  void RatingPopup();
  void showRatingsPageNow();
  bool ratingPromptReady() const { return ratingPrompt_; }
  void onDidRate();
  void onDeclinedToRate() {}
  void onWillNeverRate() {}
  void onRateDisplayed() {}

 private:
  void startUp();
  void probeAnswered(bool completed);

  std::shared_ptr<const Settings> settings_;
  bool completionAttached_ = false, failureAttached_ = false;
  bool ratingPrompt_ = false;
};

}  // namespace shell
