#pragma once
// Swipes between views: a horizontal swipe above the `abi` line walks to the
// neighbouring wall, an upward swipe leaves a close-up for its wall.

#include <cstdint>

#include "core/geom.h"

namespace room {

class RoomClip;

class Swipe {
 public:
  explicit Swipe(RoomClip& room) : room_(room) {}

  // Arms the stage-wide touch handlers; arming twice is harmless.
  void SwipeAndTap();
  // Disarms them; the next view's frame action arms again.
  void remov();
  void onTouchBegin(rt::Point p, int id);
  void onTouchEnd(rt::Point p);

  // Where the last touch began, in stage pixels with the fraction dropped.
  int32_t fingerX = 0, fingerY = 0;
  int32_t touchMoveID = 0;

 private:
  // The `abi` line in stage pixels: the room is stretched over the stage, so
  // its design position is carried to the stage before the release is compared.
  double swipeLine() const;

  RoomClip& room_;
};

}  // namespace room
