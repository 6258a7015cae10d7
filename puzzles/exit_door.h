#pragma once
// The exit door's finale on wall "main": once the three key icons are in, the
// room plays it from frame 2; the door opens to the victory sound and, at its
// end, the game is won.

#include <string_view>

#include "core/behaviour.h"

namespace puzzles {

class ExitDoor : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol232copy2_78";
  static constexpr int kUnlock = 40, kOpen = 41;
  void attached() override;
};

void bindExitDoor(rt::Behaviours& b);

}  // namespace puzzles
