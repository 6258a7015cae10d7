#pragma once
// Pressing an item in the bar: its inspection window, or a drag onto the one
// target that the view offers for it. The item returns to its slot 1 ms after
// the release, hit or miss.

#include "core/geom.h"
#include "core/scheduler.h"

namespace rt {
class Node;
}

namespace room {

class RoomClip;

class Drag {
 public:
  explicit Drag(RoomClip& room) : room_(room) {}

  void bstartdrag(rt::Node* item);
  void bstopdrag();
  void delayFun();
  void Leave();

  rt::Node* curinvMc = nullptr;  // the item pressed or dragged
  rt::Point h;                   // its place in the bar when pressed
  rt::TaskId delayTime = 0;      // the pending return

 private:
  RoomClip& room_;
};

}  // namespace room
