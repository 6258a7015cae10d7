/*
 * Lets the player turn three cards once all are laid in. A tap sets that card's flag in the store
 * and plays its flip clip, which holds the room's input while it moves. The flags outlast the
 * clips, so a card attached again after its turn goes straight to its end.
 */
#include "cards.h"

#include <memory>
#include <string>

#include "room/my_var.h"
#include "room/room.h"

namespace puzzles {

namespace {

constexpr int kLockFrame = 2, kUnlockFrame = 9, kTurnedFrame = 10;

bool& seven(int s) { return room::store().flag(room::Family::Seven, s); }

}  // namespace

void CardFlip::attached() {
  frame(1, [this] {
    clip().stop();
    if (seven(number_)) clip().gotoAndStop("end");
  });
  frame(kLockFrame, [this] { owner<room::Room>().DisabledFunc(); });
  frame(kUnlockFrame, [this] { owner<room::Room>().EnabledFunc(); });
  frame(kTurnedFrame, [this] { clip().stop(); });
}

void CardFrame::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().cards) clip().gotoAndStop(2);
  });
  // Turned cards get no tap: with card 2 already turned, only 1 and 3 answer.
  frame(2, [this] {
    clip().stop();
    for (int s = 1; s <= 3; ++s)
      if (!seven(s))
        if (rt::Clip* f = flip(s)) onTap(*f, "turn", [this, s] { turn(s); });
  });
}

rt::Clip* CardFrame::flip(int s) const {
  std::string n = std::to_string(s);
  return clipAt("a" + n + ".aa" + n);
}

// Playing starts at frame 2, past the stop on frame 1, so the input lock is taken at once.
void CardFrame::turn(int s) {
  owner<room::Room>().playSound("swap");
  seven(s) = true;
  rt::Clip* f = flip(s);
  offTap(*f, "turn");
  f->gotoAndPlay(kLockFrame);
  if (seven(1) && seven(2) && seven(3))
    for (int k = 1; k <= 3; ++k)
      if (rt::Clip* other = flip(k)) offTap(*other, "turn");
}

void bindCards(rt::Behaviours& b) {
  b.bind<CardFrame>(std::string(CardFrame::kClass));
  for (const FlipCard& c : kFlipCards)
    b.bind(std::string(c.cls), [n = c.number] { return std::make_unique<CardFlip>(n); });
}

}  // namespace puzzles
