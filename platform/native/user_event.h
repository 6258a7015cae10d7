#pragma once
// What the player did, as the window saw it, before it reaches the runtime:
// the one touch point in stage pixels, the back key, focus and the stage's size.

#include "core/geom.h"

namespace rt {

struct UserEvent {
  enum class Kind { Down, Move, Up, Back, FocusLost, FocusGained, Resize };
  Kind kind = Kind::Down;
  Point at;          // Down, Move, Up
  int w = 0, h = 0;  // Resize
};

}  // namespace rt
