/*
 * Opens and closes the room's help menu and the panels reached from it. helpFunc halts the game
 * through the shell's Pause and gameDisable and wires the menu's buttons; helpClsFunc lets it run
 * again. The walkthrough takes another way out: wthrwfun hides the menu with the game still
 * halted, and wthrwClsFunc releases it. The instructions, categories and games panels are moved by
 * their y instead, 0 being the shown place.
 */
#include "help_menu.h"

#include "catalogue_panel.h"
#include "core/runtime.h"
#include "room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"
#include "shell/walkthrough_panel.h"

namespace room {

void HelpMenu::wirePanels() {
  if (rt::Node* cat = room_.child("catMc")) {
    for (int i = 1; i <= 4; ++i) {
      // Captured by value below, since this string ends with the loop pass while the tap handler
      // lives on.
      std::string name = "it" + std::to_string(i);
      if (rt::Node* it = cat->child(name)) {
        it->setButtonMode(true);
        room_.onTap(*it, "clickFunc", [this, name] { clickFunc(name); });
      }
    }
    if (rt::Node* c = cat->child("closeBtn")) room_.onTap(*c, "catcloseFunc", [this] { catcloseFunc(); });
  }
  if (rt::Node* c = room_.child("moreMc.closeBtn")) room_.onTap(*c, "closeFunc", [this] { closeFunc(); });
}

void HelpMenu::helpFunc() {
  shell::ShellClip& sh = room_.shell();
  sh.Pause = true;
  sh.gameDisable = true;
  if (rt::Node* menu = room_.child("HelpMc")) menu->setVisible(true);
  helpEnaFun();
}

void HelpMenu::helpEnaFun() {
  rt::Node* menu = room_.child("HelpMc");
  if (!menu) return;
  // The handler string is the key under which the tap is registered; helpDisFun must pass the same
  // one to offTap.
  auto wire = [this, menu](const char* name, const char* handler, void (HelpMenu::*fn)()) {
    if (rt::Node* b = menu->child(name)) {
      b->setButtonMode(true);
      room_.onTap(*b, handler, [this, fn] { (this->*fn)(); });
    }
  };
  wire("clsBtn", "helpClsFunc", &HelpMenu::helpClsFunc);
  wire("mgame", "mgamesfun", &HelpMenu::mgamesfun);
  wire("wthrwMc", "wthrwfun", &HelpMenu::wthrwfun);
  wire("musicMc", "musicFunc", &HelpMenu::musicFunc);
  wire("instMc", "instFunc", &HelpMenu::instFunc);
}

void HelpMenu::helpClsFunc() {
  shell::ShellClip& sh = room_.shell();
  sh.Pause = false;
  sh.gameDisable = false;
  helpDisFun();
}

// Leaves Pause and gameDisable alone, because wthrwfun calls it while the game must stay halted.
void HelpMenu::helpDisFun() {
  rt::Node* menu = room_.child("HelpMc");
  if (!menu) return;
  if (rt::Node* b = menu->child("clsBtn")) room_.offTap(*b, "helpClsFunc");
  if (rt::Node* b = menu->child("mgame")) room_.offTap(*b, "mgamesfun");
  if (rt::Node* b = menu->child("wthrwMc")) room_.offTap(*b, "wthrwfun");
  menu->setVisible(false);
}

void HelpMenu::musicFunc() { room_.shell().muteFun(); }

void HelpMenu::instFunc() {
  // The room's own child; the menu button that leads here bears the same name but lies under
  // HelpMc.
  rt::Node* panel = room_.child("instMc");
  if (!panel) return;
  room_.runtime().tweens().to(*panel, 0.2, {.y = 0}, [this] { inscloseFunc(); });
}

void HelpMenu::inscloseFunc() {
  if (rt::Node* b = room_.child("instMc.clsBtn")) {
    b->setButtonMode(true);
    room_.onTap(*b, "instMcClsFunc", [this] { instMcClsFunc(); });
  }
}

void HelpMenu::instMcClsFunc() {
  if (rt::Node* panel = room_.child("instMc")) room_.runtime().tweens().to(*panel, 0.2, {.y = -470});
}

void HelpMenu::mgamesfun() {
  if (rt::Node* cat = room_.child("catMc")) room_.runtime().tweens().to(*cat, 0.1, {.y = 0});
}

void HelpMenu::clickFunc(std::string_view itemName) {
  // Drops the "it" prefix, so "it3" gives "3"; a name under two characters would make substr
  // throw. It is set before Main() fills the panel.
  str = std::string(itemName.substr(2));
  rt::Node* more = room_.child("moreMc");
  if (auto* panel = room_.childAs<CataloguePanel>("moreMc")) panel->Main();
  if (rt::Node* cat = room_.child("catMc")) cat->setY(600);
  if (more) more->setY(0);
}

// The reverse of clickFunc: the categories return to y 0, whereas catcloseFunc sends them off to
// 600.
void HelpMenu::closeFunc() {
  rt::Node* more = room_.child("moreMc");
  if (auto* panel = room_.childAs<CataloguePanel>("moreMc")) panel->remove();
  if (rt::Node* cat = room_.child("catMc")) cat->setY(0);
  if (more) more->setY(-600);
}

void HelpMenu::catcloseFunc() {
  if (rt::Node* cat = room_.child("catMc")) cat->setY(600);
}

void HelpMenu::wthrwfun() {
  rt::Node* panel = room_.child("wthrough1");
  if (!panel) return;
  shell::ShellClip& sh = room_.shell();
  panel->setVisible(true);
  // Before its player is ready the close button shows only where the panel has
  // no player to wait for, or its player could not load: never a trap.
  auto* w = room_.childAs<shell::WalkthroughPanel>("wthrough1");
  if (rt::Node* close = panel->child("wclsBtn")) close->setVisible(sh.walkLoaded || (w && w->closable()));
  room_.root().wthrw = true;
  sh.pauseSoundStop();
  if (rt::Node* p = room_.child("pausebut")) p->setVisible(false);
  helpDisFun();
  if (rt::Node* close = panel->child("wclsBtn")) {
    close->setButtonMode(true);
    room_.onTap(*close, "wthrwClsFunc", [this] { wthrwClsFunc(); });
  }
}

// The flags and the music are restored even where the panel is missing; the steps on the panel
// itself test for it.
void HelpMenu::wthrwClsFunc() {
  shell::ShellClip& sh = room_.shell();
  rt::Node* panel = room_.child("wthrough1");
  sh.restartMusic();
  room_.root().wthrw = false;
  sh.Pause = false;
  if (auto* w = room_.childAs<shell::WalkthroughPanel>("wthrough1")) w->delVideoFun();
  sh.gameDisable = false;
  if (rt::Node* close = panel ? panel->child("wclsBtn") : nullptr) room_.offTap(*close, "wthrwClsFunc");
  if (rt::Node* p = room_.child("pausebut")) p->setVisible(false);
  if (panel) panel->setVisible(false);
}

}  // namespace room
