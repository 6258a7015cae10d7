// The shell's start-up and its screens.
#include "core/runtime.h"
#include "shell_clip.h"

namespace shell {

void ShellClip::attached() {
  frame(1, [this] { startUp(); });
  frame("start", [this] {
    clip().stop();
    walkLoaded = false;
    button("playbtn", "playbtnfn", [this] { clip().gotoAndStop("how"); });
    button("insbtn", "insbtnfn", [this] { clip().gotoAndStop("ins"); });
    button("wmc", "wmcfun", [this] { wmcfun(); });
    button("NewAppMc", "NewAppMcfun", [this] { NewAppMcfun(); });
  });
  frame("ins", [this] {
    clip().stop();
    button("backBut", "backButfn", [this] { clip().gotoAndStop("start"); });
  });
  frame("how", [this] {
    clip().stop();
    button("skipbtn", "skipbtnfn", [this] { clip().gotoAndStop("game"); });
  });
  frame("game", [this] { clip().stop(); });
  frame("cong", [this] {
    clip().stop();
    button("plyAgain", "againFunc", [this] { againFunc(); });
    button("QuitBtn", "QuitFunc", [this] { gamepfun(); });
    button("wmc", "wmcfun", [this] { wmcfun(); });
    button("logoMc", "logoFunc", [this] { logoFunc(); });
  });
}

// A screen's button: the tap unregisters itself and the screen's next showing
// registers it again. A button that leaves its screen as it is (the exit
// dialog over it, a page outside the game) is registered again at once, or it
// would ignore every later tap.
void ShellClip::button(std::string_view name, std::string handler, std::function<void()> fn) {
  const int screen = clip().currentFrame();
  tapOnce(clip().child(name), handler, [this, name = std::string(name), handler, fn, screen] {
    fn();
    if (clip().currentFrame() == screen) button(name, handler, fn);
  });
}

void ShellClip::startUp() {
  // Touches arrive as single touch points on every platform we run on.
  if (rt::Node* dialog = clip().child("exitBg")) dialog->setVisible(false);
  startMusic();
  Pause = false;
  gameDisable = false;
  backButOpt = 0;
  if (rt::Node* panel = clip().child("soundMc")) {
    panel->setVisible(false);
    if (rt::Node* cls = panel->child("cls")) {
      cls->setButtonMode(true);
      onTap(*cls, "soundClsFun", [this] { soundClsFun(); });
    }
  }
  rt::Stage& stage = runtime().stage();
  on(stage, rt::EventType::Deactivate, "sndOff", [this](rt::Event&) { sndOff(); });
  on(stage, rt::EventType::Activate, "sndOn", [this](rt::Event&) { sndOn(); });
  runtime().system().keepAwake(true);
  on(stage, rt::EventType::KeyDown, "CheckKeypress", [this](rt::Event& e) { CheckKeypress(e); });
  // No stop: the timeline plays on to "start".
}

void ShellClip::reset() {
  if (hooks_.newGame) hooks_.newGame();
}

void ShellClip::againFunc() {
  reset();
  clip().gotoAndStop("start");
}

}  // namespace shell
