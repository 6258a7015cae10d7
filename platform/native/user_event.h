#pragma once
// What the player did, as the window saw it, before it reaches the runtime:
// the one touch point in stage pixels, the back key, focus, the stage's size,
// and typing (text, Tab and Backspace) for the text field with the focus.

#include <string>

#include "core/geom.h"

namespace rt {

struct UserEvent {
  enum class Kind { Down, Move, Up, Back, FocusLost, FocusGained, Resize, Text, Tab, Backspace };
  Kind kind = Kind::Down;
  Point at;          // Down, Move, Up
  int w = 0, h = 0;  // Resize
  std::string text;  // Text: UTF-8
};

}  // namespace rt
