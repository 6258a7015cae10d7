#pragma once
// The card frame of the Cards window "f27": once the three cards are laid in
// (`cards`) it shows them face down, and a tap turns each one over to show a
// seven (`seven1`-`seven3`), for good. The code box of Box 3 waits for all three.

#include <array>
#include <string_view>

#include "core/behaviour.h"

namespace puzzles {

// The flip clip inside each card of the frame (`a1.aa1` ...), one class per card.
struct FlipCard {
  std::string_view cls;
  int number;  // which card, and so which `seven` flag
};
inline constexpr std::array<FlipCard, 3> kFlipCards = {{
    {"Symbol13copy3_659", 1},
    {"Symbol13copy9_661", 2},
    {"Symbol13copy10_663", 3},
}};

// A card turning over: frames 2 to 9 hold the room's input, frame 10 ("end")
// shows the seven.
class CardFlip : public rt::Behaviour {
 public:
  explicit CardFlip(int number) : number_(number) {}
  void attached() override;
  int number() const { return number_; }

 private:
  int number_;
};

// Symbol159_646: frame 1 takes the three cards, frame 2 shows them to turn.
class CardFrame : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol159_646";
  void attached() override;

 private:
  void turn(int s);
  rt::Clip* flip(int s) const;
};

void bindCards(rt::Behaviours& b);

}  // namespace puzzles
