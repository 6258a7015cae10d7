// The pause and exit dialog, and the back key.
#include "app_root.h"
#include "core/runtime.h"
#include "shell_clip.h"
#include "walkthrough_panel.h"

namespace shell {

void ShellClip::showExitDialog() {
  rt::Node* dialog = clip().child("exitBg");
  if (!dialog) return;
  dialog->setVisible(true);
  clip().bringToFront(dialog);  // over any panel the room shows
  if (rt::Node* con = dialog->child("conBtn")) {
    con->setButtonMode(true);
    // cfun takes these taps off again when it hides the dialog.
    onTap(*con, "conFunc", [this] { cfun(); });
  }
  if (rt::Node* ex = dialog->child("exitBtn")) {
    ex->setButtonMode(true);
    onTap(*ex, "exitApp", [this] { exitApp(); });
  }
}

// A running game is halted and silenced under the dialog. A game halted by a panel gets the dialog
// on top. When Pause is set without gameDisable nothing happens, as the halt is already the
// dialog's own.
void ShellClip::gamepfun() {
  AppRoot& r = root();
  if (!Pause) {
    Pause = true;
    showExitDialog();
    stopAllSounds();
  } else if (gameDisable) {
    showExitDialog();
    if (!r.wthrw) {
      stopAllSounds();
    } else if (onGameScreen()) {
      // With the walkthrough open, its video player is released here and stopAllSounds is not
      // called.
      if (WalkthroughPanel* w = walkthrough(); w && w->hasPlayer()) w->delVideoFun();
    }
  }
}

void ShellClip::cfun() {
  // A panel under the dialog keeps its halt.
  if (!gameDisable) Pause = false;
  // An open walkthrough keeps the music silent; CheckKeypress restarts it on closing.
  if (!root().wthrw) restartMusic();
  backButOpt = 0;
  if (rt::Node* dialog = clip().child("exitBg")) {
    dialog->setVisible(false);
    if (rt::Node* con = dialog->child("conBtn")) offTap(*con, "conFunc");
    if (rt::Node* ex = dialog->child("exitBtn")) offTap(*ex, "exitApp");
  }
}

void ShellClip::exitApp() { RateQuitFun(); }

void ShellClip::RateQuitFun() { runtime().system().exit(0); }

void ShellClip::CheckKeypress(rt::Event& e) {
  if (e.key != rt::Key::Back) return;  // the menu and search keys and others do nothing
  AppRoot& r = root();
  // The web view takes the key before the game, and the return keeps the same press from opening
  // the dialog too.
  if (r.sw_view) {
    r.sw_view = false;
    e.consume();
    closeWebView();
    return;
  }
  if (r.netStatus == 1 && backButOpt == 0) r.RatingPopup();
  // The first press sets backButOpt to 1, which also rules out the branch below. A second press,
  // with the dialog still up, fails both tests and stays unconsumed.
  if (backButOpt == 0 && !r.wthrw) {
    backButOpt = 1;
    e.consume();
    gamepfun();
  }
  if (backButOpt == 0 && r.wthrw && onGameScreen()) {
    rt::Node* panel = walkthroughNode();
    if (panel && panel->visible()) {
      r.wthrw = false;
      if (WalkthroughPanel* w = walkthrough(); w && w->hasPlayer()) w->delVideoFun();
      panel->setVisible(false);
      e.consume();
      // Both flags are cleared, since the panel that held the halt is now hidden.
      Pause = false;
      gameDisable = false;
      restartMusic();
    }
  }
  // Not consumed (the dialog of the back key shows): the system's back leaves.
}

rt::Node* ShellClip::walkthroughNode() const {
  rt::Node* games = clip().child("games");
  return games ? games->child("wthrough1") : nullptr;
}

WalkthroughPanel* ShellClip::walkthrough() const {
  rt::Node* n = walkthroughNode();
  rt::Clip* c = n ? n->asClip() : nullptr;
  return c ? dynamic_cast<WalkthroughPanel*>(c->behaviour()) : nullptr;
}

}  // namespace shell
