/*
 * viewAction runs when a view's frame is shown: it stops the clip, shows the buttons that suit the
 * kind of view and arms their taps. The handlers look up the neighbouring or parent view and show
 * it, and that frame's own action then sets up the next controls. No position is stored here; the
 * current view is read from the room each time.
 */
#include "navigation.h"

#include <iterator>
#include <string>

#include "room_clip.h"
#include "views.h"

namespace room {

void Navigation::navButton(const char* name, const char* handler, void (Navigation::*fn)()) {
  room_.tapOnce(room_.child(name), handler, [this, fn] { (this->*fn)(); });
}

void Navigation::viewAction(int frame) {
  room_.clip().stop();
  // A frame without a view entry is stopped and nothing more.
  const View* v = viewOfFrame(frame);
  if (!v) return;
  switch (v->kind) {
    case ViewKind::Wall: {
      // The walls form a line, not a ring: the first has no left arrow and the last no right
      // arrow.
      const bool first = v->label == kWalls[0], last = v->label == kWalls[std::size(kWalls) - 1];
      room_.show("leftbtn", !first);
      room_.show("rightbtn", !last);
      room_.show("downbtn", false);
      if (!first) navButton("leftbtn", "leftbtnFun", &Navigation::leftbtnFun);
      if (!last) navButton("rightbtn", "rightbtnFun", &Navigation::rightbtnFun);
      room_.swipes().SwipeAndTap();
      // Tested each time the first wall is shown, so the clip plays from frame 2 on every such
      // visit once keyIcons is set.
      if (first && store().keyIcons)
        if (rt::Clip* exit = room_.clipAt("dk.dk1")) exit->gotoAndPlay(2);
      armHotspots(v->label);
      break;
    }
    case ViewKind::CloseUp:
      room_.show("leftbtn", false);
      room_.show("rightbtn", false);
      room_.show("downbtn", true);
      navButton("downbtn", "downbtnFun", &Navigation::downbtnFun);
      // Merely showing this close-up records the clue.
      if (v->label == "f36") store().rndClue = true;
      room_.swipes().SwipeAndTap();
      break;
    case ViewKind::Window:
      room_.show("leftbtn", false);
      room_.show("rightbtn", false);
      room_.show("downbtn", false);
      room_.show("closebtn", true);
      room_.tapOnce(room_.child("closebtn"), "closebtnfun", [this] { room_.windows().closebtnfun(); });
      // Swipes stay as the view before left them; with every arrow hidden they lead nowhere.
      break;
  }
  // Hides the button that a window shown earlier may have left visible.
  if (v->kind != ViewKind::Window) room_.show("closebtn", false);
}

void Navigation::armHotspots(std::string_view wall) {
  const MyVar& s = store();
  for (const Hotspot& hs : hotspots()) {
    // The condition is tested when the wall is shown. If the store changes later, the hotspot is
    // armed only when this wall's action runs again.
    if (hs.wall != wall || !hs.active(s)) continue;
    std::string target(hs.leadsTo);
    room_.tapOnce(room_.child(hs.name), std::string(hs.name) + "_fun", [this, target] { room_.showView(target); });
  }
}

void Navigation::stepWall(int step) {
  const std::string_view v = room_.viewLabel();
  const int count = static_cast<int>(std::size(kWalls));
  // On a close-up or window no wall matches, so nothing happens. Stepping -1 from wall 0 gives -1,
  // which the range test rejects.
  for (int i = 0; i < count; ++i)
    if (kWalls[i] == v && i + step >= 0 && i + step < count) {
      room_.showView(kWalls[i + step]);
      return;
    }
}

void Navigation::stepBack() {
  const View* v = viewOfLabel(room_.viewLabel());
  // Walls and windows are ignored; a window is left through closebtnfun instead.
  if (v && v->kind == ViewKind::CloseUp) room_.showView(v->back);
}

void Navigation::leftbtnFun() {
  room_.playSound("Arrowsnd");
  stepWall(-1);
}

void Navigation::rightbtnFun() {
  room_.playSound("Arrowsnd");
  stepWall(+1);
}

void Navigation::downbtnFun() {
  room_.playSound("Arrowsnd");
  stepBack();
}

}  // namespace room
