#pragma once
// The code box of the Box 3 window "f29": three one-digit fields `txt1`-`txt3`.
// Each digit typed moves the keyboard focus on to the next empty field (back to
// the first when the later ones are full; with all three full the keyboard
// closes), and a tap on a field clears it for a new digit. "7", "7", "7" opens
// the box, but only once all three cards of the Cards window show their sevens:
// the cards leave the bar, and 500 ms later the box opens onto `keyIcon2`.

#include <string>
#include <string_view>

#include "core/behaviour.h"

namespace puzzles {

class CodeBox : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol12copy10_674";
  static constexpr int kFields = 3;
  void attached() override;

 private:
  void setUp();
  void focusIn(int n);
  void textChanged(int n);
  void moveFocusOn(int n);
  void accepted();
  static std::string field(int n) { return "txt" + std::to_string(n); }
};

void bindCodeBox(rt::Behaviours& b);

}  // namespace puzzles
