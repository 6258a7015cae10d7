#pragma once
// The counter machine of view "f8": four counters, four toggles and a push
// button. Each press advances every counter whose toggle is on; with all four
// on and the counters on the code of the first clue sheet, the machine opens
// and its host shows the box with the first key and the first black plate.

#include <array>
#include <string_view>

#include "core/behaviour.h"
#include "wheel.h"

namespace puzzles {

class CounterMachine : public rt::Behaviour, public Comparison {
 public:
  static constexpr std::string_view kClass = "Symbol29copy2_519";
  static constexpr std::array<std::string_view, 4> kTargets = {"a4", "a8", "a6", "a10"};

  void attached() override;
  void check_Fun() override;

  Wheel* counter(int s) const;  // b<s>.bb<s>, or null

  std::array<bool, 4> aClked{};  // a1Clked ... a4Clked: toggle s is on

 private:
  void setUp();
  void toggle(int s);
  void press();
  void release();
  void succeed();
};

void bindCounterMachine(rt::Behaviours& b);

}  // namespace puzzles
