// The music loop, the effects and their two volumes.
#include "app_root.h"
#include "core/runtime.h"
#include "shell_clip.h"

namespace shell {

// The loop has to start before its volume is set, because the level belongs to the channel that
// play returns.
void ShellClip::startMusic() {
  sound = true;
  soundVolume = 0.5;
  myTransform = soundVolume;
  sc = runtime().sound().play(Bg, rt::kLoopForever, 0);
  applyMusicVolume();
  scm = 0;
  tran = 0.5;
  svol = 0.5;
}

void ShellClip::applyMusicVolume() {
  myTransform = soundVolume;
  runtime().sound().setVolume(sc, myTransform);
}

// Reaches only the latest effect: an earlier one still sounding keeps its level.
void ShellClip::applyEffectVolume() {
  tran = svol;
  runtime().sound().setVolume(scm, tran);
}

void ShellClip::restartMusic() {
  if (!sound) return;
  // Never a second loop over the first: the channel still playing stops.
  runtime().sound().stop(sc);
  sc = runtime().sound().play(Bg, rt::kLoopForever, 0);
  applyMusicVolume();
}

void ShellClip::stopAllSounds() { runtime().sound().stopAll(); }

void ShellClip::playSound1(std::string_view soundId) {
  scm = runtime().sound().play(soundId, 1, 0);
  applyEffectVolume();
}

void ShellClip::pauseSoundStop() {
  if (sound && sc) stopAllSounds();
}

void ShellClip::pauseSoundPlay() { restartMusic(); }

// Setting gameDisable as well as Pause marks the halt as the panel's, so cfun closing an exit
// dialog over it does not resume the game.
void ShellClip::muteFun() {
  gameDisable = true;
  Pause = true;
  if (rt::Node* panel = clip().child("soundMc")) panel->setVisible(true);
}

void ShellClip::soundClsFun() {
  gameDisable = false;
  Pause = false;
  if (rt::Node* panel = clip().child("soundMc")) panel->setVisible(false);
}

// sndVar makes a repeated Deactivate harmless.
void ShellClip::sndOff() {
  AppRoot& r = root();
  if (!r.sndVar) {
    r.sndVar = true;
    pauseSoundStop();
  }
}

void ShellClip::sndOn() {
  backButOpt = 0;
  AppRoot& r = root();
  // After a recorded focus loss the game comes back paused under the exit dialog, and the music
  // waits for cfun.
  if (r.sndVar) {
    r.sndVar = false;
    gamepfun();
  }
}

AppRoot& ShellClip::root() const { return owner<AppRoot>(); }

}  // namespace shell
