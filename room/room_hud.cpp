// The clock, the pause toggle, the help menu and its panels, and the end of the game.
#include <cstdio>

#include "catalogue_panel.h"
#include "core/runtime.h"
#include "core/text_content.h"
#include "room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"
#include "shell/walkthrough_panel.h"

namespace room {

namespace {
// Pads single digits: 7 gives "07", while 100 stays "100".
std::string twoDigits(int32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }
}  // namespace

// Prefers the text on screen and falls back to the strings gtimefun last built when there is no
// text field.
std::string RoomClip::clockText() const {
  rt::Node* t = child("times");
  auto* field = t ? dynamic_cast<rt::TextContent*>(t->content()) : nullptr;
  return field ? field->text() : smin + ":" + ssec;
}

void RoomClip::gtimefun() {
  // The help menu sets Pause without stopping gtime, so ticks still arrive and must be dropped
  // here for the clock to stand still.
  if (shell().Pause) return;
  MyVar& s = MyVar::instance();
  s.gcount += 1;
  // Both parts come from the total seconds: 125 gives sec 5 and min 2, shown as "02:05". Minutes
  // do not roll over into hours, so 3600 shows "60:00".
  sec = s.gcount % 60;
  min = s.gcount / 60;
  ssec = twoDigits(sec);
  smin = twoDigits(min);
  if (rt::Node* t = child("times"))
    if (auto* field = dynamic_cast<rt::TextContent*>(t->content())) field->setText(smin + ":" + ssec);
}

// One toggle serves the pause button and the overlay; the shell's Pause flag decides the
// direction. Pausing stops sound and timer and sets gameDisable, and resuming undoes all three.
// The overlay's tap is attached just for the length of the pause.
void RoomClip::pauseit() {
  shell::ShellClip& sh = shell();
  rt::Node* overlay = child("pausemc");
  if (!sh.Pause) {
    sh.pauseSoundStop();
    gtime->stop();
    if (overlay) {
      overlay->setVisible(true);
      // The bar's set-up hides the pause button, possibly while paused: a tap
      // on the overlay resumes too, so such a pause never holds for good.
      overlay->setButtonMode(true);
      onTap(*overlay, "pauseit", [this] { pauseit(); });
    }
    sh.gameDisable = true;
    sh.Pause = true;
  } else {
    sh.pauseSoundPlay();
    sh.gameDisable = false;
    gtime->start();
    if (overlay) {
      overlay->setVisible(false);
      offTap(*overlay, "pauseit");
    }
    sh.Pause = false;
  }
}

void RoomClip::helpFunc() {
  shell::ShellClip& sh = shell();
  sh.Pause = true;
  sh.gameDisable = true;
  if (rt::Node* menu = child("HelpMc")) menu->setVisible(true);
  helpEnaFun();
}

// Wires the menu's buttons when it opens. The handler strings are the keys helpDisFun uses to
// detach, so a name changed here must change there too.
void RoomClip::helpEnaFun() {
  rt::Node* menu = child("HelpMc");
  if (!menu) return;
  auto wire = [this, menu](const char* name, const char* handler, void (RoomClip::*fn)()) {
    if (rt::Node* b = menu->child(name)) {
      b->setButtonMode(true);
      onTap(*b, handler, [this, fn] { (this->*fn)(); });
    }
  };
  wire("clsBtn", "helpClsFunc", &RoomClip::helpClsFunc);
  wire("mgame", "mgamesfun", &RoomClip::mgamesfun);
  wire("wthrwMc", "wthrwfun", &RoomClip::wthrwfun);
  wire("musicMc", "musicFunc", &RoomClip::musicFunc);
  wire("instMc", "instFunc", &RoomClip::instFunc);
}

void RoomClip::helpClsFunc() {
  shell::ShellClip& sh = shell();
  sh.Pause = false;
  sh.gameDisable = false;
  helpDisFun();
}

// Hides the menu but leaves Pause and gameDisable alone. That lets wthrwfun close the menu while
// the game stays paused behind the walkthrough; helpClsFunc clears both flags itself before
// calling this.
void RoomClip::helpDisFun() {
  rt::Node* menu = child("HelpMc");
  if (!menu) return;
  if (rt::Node* b = menu->child("clsBtn")) offTap(*b, "helpClsFunc");
  if (rt::Node* b = menu->child("mgame")) offTap(*b, "mgamesfun");
  if (rt::Node* b = menu->child("wthrwMc")) offTap(*b, "wthrwfun");
  menu->setVisible(false);
}

void RoomClip::musicFunc() { shell().muteFun(); }

void RoomClip::instFunc() {
  rt::Node* panel = child("instMc");
  if (!panel) return;
  // The panel's close button is wired when the slide to y 0 has finished, not when it starts.
  runtime().tweens().to(*panel, 0.2, {.y = 0}, [this] { inscloseFunc(); });
}

void RoomClip::inscloseFunc() {
  if (rt::Node* b = child("instMc.clsBtn")) {
    b->setButtonMode(true);
    onTap(*b, "instMcClsFunc", [this] { instMcClsFunc(); });
  }
}

void RoomClip::instMcClsFunc() {
  if (rt::Node* panel = child("instMc")) runtime().tweens().to(*panel, 0.2, {.y = -470});
}

void RoomClip::mgamesfun() {
  if (rt::Node* cat = child("catMc")) runtime().tweens().to(*cat, 0.1, {.y = 0});
}

// Drops the two-letter prefix, so "it3" leaves "3" in str before the panel's Main runs. A name
// shorter than two characters makes substr throw. The catalogue then moves to y 600 and the detail
// panel to 0; closeFunc swaps them back.
void RoomClip::clickFunc(std::string_view itemName) {
  str = std::string(itemName.substr(2));
  rt::Node* more = child("moreMc");
  rt::Clip* moreClip = more ? more->asClip() : nullptr;
  if (auto* panel = moreClip ? dynamic_cast<CataloguePanel*>(moreClip->behaviour()) : nullptr) panel->Main();
  if (rt::Node* cat = child("catMc")) cat->setY(600);
  if (more) more->setY(0);
}

void RoomClip::closeFunc() {
  rt::Node* more = child("moreMc");
  rt::Clip* moreClip = more ? more->asClip() : nullptr;
  if (auto* panel = moreClip ? dynamic_cast<CataloguePanel*>(moreClip->behaviour()) : nullptr) panel->remove();
  if (rt::Node* cat = child("catMc")) cat->setY(0);
  if (more) more->setY(-600);
}

void RoomClip::catcloseFunc() {
  if (rt::Node* cat = child("catMc")) cat->setY(600);
}

void RoomClip::wthrwfun() {
  rt::Node* panel = child("wthrough1");
  if (!panel) return;
  shell::ShellClip& sh = shell();
  panel->setVisible(true);
  // Until walkLoaded is set, the walkthrough opens with its close button hidden.
  if (rt::Node* close = panel->child("wclsBtn")) close->setVisible(sh.walkLoaded);
  root().wthrw = true;
  sh.pauseSoundStop();
  if (rt::Node* p = child("pausebut")) p->setVisible(false);
  helpDisFun();
  if (rt::Node* close = panel->child("wclsBtn")) {
    close->setButtonMode(true);
    onTap(*close, "wthrwClsFunc", [this] { wthrwClsFunc(); });
  }
}

// Ends what wthrwfun began: music restarts, the pause left over from the help menu is lifted, and
// the panel's video is removed before the panel is hidden.
void RoomClip::wthrwClsFunc() {
  shell::ShellClip& sh = shell();
  rt::Node* panel = child("wthrough1");
  sh.restartMusic();
  root().wthrw = false;
  sh.Pause = false;
  rt::Clip* panelClip = panel ? panel->asClip() : nullptr;
  if (auto* w = panelClip ? dynamic_cast<shell::WalkthroughPanel*>(panelClip->behaviour()) : nullptr) w->delVideoFun();
  sh.gameDisable = false;
  if (rt::Node* close = panel ? panel->child("wclsBtn") : nullptr) offTap(*close, "wthrwClsFunc");
  if (rt::Node* p = child("pausebut")) p->setVisible(false);
  if (panel) panel->setVisible(false);
}

// Detaches swipes, the clock tick and the invMoveFun frame callback before the shell moves to
// "cong", so none of them goes on working for a room that is being left.
void RoomClip::callCong() {
  remov();
  gtime->stop();
  gtime->offTick({this, "gtimefun"});
  runtime().offFrame({this, "invMoveFun"});
  shell().clip().gotoAndStop("cong");
}

}  // namespace room
