#pragma once
// The views' frame actions and the ways between views: the arrows between the
// walls, the hotspots into the close-ups and the down button back.

#include <string_view>

namespace room {

class RoomClip;

class Navigation {
 public:
  explicit Navigation(RoomClip& room) : room_(room) {}

  // The frame action of a view: stops there and arms its controls.
  void viewAction(int frame);
  void leftbtnFun();
  void rightbtnFun();
  void downbtnFun();
  // The wall `step` walls along from the one shown (-1 left, +1 right), if any.
  void stepWall(int step);
  // From a close-up, the wall it belongs to.
  void stepBack();

 private:
  void armHotspots(std::string_view wall);
  void navButton(const char* name, const char* handler, void (Navigation::*fn)());

  RoomClip& room_;
};

}  // namespace room
