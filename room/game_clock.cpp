#include "game_clock.h"

#include "core/runtime.h"
#include "room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"

namespace room {

namespace {
std::string twoDigits(int32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }
}  // namespace

void GameClock::start() {
  ssec = smin = "00";
  gtime = room_.runtime().timers().createTimer(1000);
  gtime->onTick({&room_, "gtimefun"}, [this] { gtimefun(); });
  gtime->start();
  room_.setText("times", "00:00");
}

std::string GameClock::clockText() const {
  std::string shown = room_.textOf("times");
  return shown.empty() ? smin + ":" + ssec : shown;
}

void GameClock::gtimefun() {
  // Seconds of play: none while the game is halted, and none while the app is
  // away in the background (between losing and regaining focus).
  if (room_.shell().Pause || room_.root().sndVar) return;
  MyVar& s = store();
  s.gcount += 1;
  sec = s.gcount % 60;
  min = s.gcount / 60;
  ssec = twoDigits(sec);
  smin = twoDigits(min);
  room_.setText("times", smin + ":" + ssec);
}

void GameClock::stop() {
  if (!gtime) return;
  gtime->stop();
  gtime->offTick({&room_, "gtimefun"});
}

void GameClock::pauseit() {
  shell::ShellClip& sh = room_.shell();
  rt::Node* overlay = room_.child("pausemc");
  rt::Node* loader = sh.clip().child("bLoader");
  if (!sh.Pause) {
    sh.pauseSoundStop();
    gtime->stop();
    if (overlay) {
      overlay->setVisible(true);
      // The bar's set-up hides the pause button, possibly while paused: a tap
      // on the overlay resumes too, so such a pause never holds for good.
      overlay->setButtonMode(true);
      room_.onTap(*overlay, "pauseit", [this] { pauseit(); });
    }
    // The pause overlay is not drawn over the room's loading indicator.
    if (loader) loader->setVisible(false);
    sh.gameDisable = true;
    sh.Pause = true;
  } else {
    sh.pauseSoundPlay();
    sh.gameDisable = false;
    gtime->start();
    if (overlay) {
      overlay->setVisible(false);
      room_.offTap(*overlay, "pauseit");
    }
    if (loader) loader->setVisible(room_.bar().pollRunning());
    sh.Pause = false;
  }
}

}  // namespace room
