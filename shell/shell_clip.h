#pragma once
// Symbol30_3: the shell. Its labelled frames are the screens ("start", "ins",
// "how", "game", "cong"); it owns the music and effects, the pause state, the
// exit dialog `exitBg` and the sound settings panel `soundMc`, and the back key.

#include <string>
#include <string_view>

#include "core/behaviour.h"
#include "services/sound.h"
#include "shell.h"

namespace shell {

class AppRoot;
class WalkthroughPanel;

class ShellClip : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol30_3";
  explicit ShellClip(GameHooks hooks = {}) : hooks_(std::move(hooks)) {}
  void attached() override;

  // --- pause state ---
  bool Pause = false;        // the game is halted: no clock, no swipes
  bool gameDisable = false;  // a panel of the game holds that halt
  int backButOpt = 0;        // 1 while the dialog that the back key opened shows
  bool walkLoaded = false;   // the walkthrough's player is ready

  // --- audio ---
  bool sound = true;          // music switched on
  std::string Bg = "bg";      // the music's linkage name
  rt::ChannelId sc = 0;       // the music's channel
  double soundVolume = 0.5;   // music volume
  double myTransform = 0.5;   // the level carried to the music's channel
  rt::ChannelId scm = 0;      // the latest effect's channel
  double tran = 0.5;          // the level carried to each effect's channel
  double svol = 0.5;          // effect volume

  // --- operations for the clips below ---
  void reset();
  void playSound1(std::string_view soundId);
  void muteFun();
  void pauseSoundStop();
  void pauseSoundPlay();
  void gamepfun();
  void cfun();
  void applyMusicVolume();
  void applyEffectVolume();
  // The music from its beginning at the current volume, when it is on.
  void restartMusic();
  // Every sound stops, music and effects alike.
  void stopAllSounds();

  // --- handlers, public for the tests that drive them as the events would ---
  void soundClsFun();
  void sndOff();
  void sndOn();
  void CheckKeypress(rt::Event& e);
  void againFunc();
  void exitApp();
  void RateQuitFun();
  void wmcfun();
  void NewAppMcfun();
  void logoFunc();

  AppRoot& root() const;
  // The room clip's walkthrough panel node, when the room shows one.
  rt::Node* walkthroughNode() const;
  WalkthroughPanel* walkthrough() const;
  bool onGameScreen() const { return clip().currentLabel() == "game"; }

 private:
  void startUp();
  void startMusic();
  void showExitDialog();
  void closeWebView();
  void button(std::string_view name, std::string handler, std::function<void()> fn);

  GameHooks hooks_;
};

}  // namespace shell
