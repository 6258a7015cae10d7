#pragma once
// The three boxes the player opens in their inspection windows, and the prize
// each holds: taking it puts the prize in the bar, takes the box out of it and
// closes the window straight back to the view it was opened from.

#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "room/my_var.h"

namespace puzzles {

struct BoxPrize {
  std::string_view boxItem;    // the box in the bar: Box1, Box2, Box3
  std::string_view window;     // its inspection window
  std::string_view boxClass;   // the box clip, whose frame "end" holds the prize
  std::string_view prize;      // the prize clip's instance name in the box
  bool room::MyVar::*taken;
  std::string_view prizeItem;  // the prize in the bar
  double glowBlur;
};

const std::vector<BoxPrize>& boxPrizes();
// The row of a box clip's class; throws std::invalid_argument for another class.
const BoxPrize& boxPrize(std::string_view boxClass);

// The frame actions of a box that opens with a prize inside: frame 2 takes the
// room's input lock, the frame before "end" gives it back, and "end" offers the
// prize (offerPrize). The box's frame 1 is its owner's.
void openingFrames(rt::Behaviour& box, const BoxPrize& p);

// The prize frame of an opened box: stops there and, unless the prize was
// taken, gives the prize a tap that takes it by the pickup routine: "collect",
// the glow, the prize held still for 0.3 s, 200 ms, a fade of 0.3 s, then in
// one tick the input lock off, the prize item added to the bar, the box item
// taken out, and the view the window was opened from.
void offerPrize(rt::Behaviour& box, const BoxPrize& p);

// The egg box `box1` of Box 1's window: opens once both eggs lie in it.
class EggBox : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol83_566";
  void attached() override;
};

void bindBoxPrizes(rt::Behaviours& b);

}  // namespace puzzles
