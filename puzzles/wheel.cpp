/*
 * Drives the wheels, dials and counters from one table of frame numbers. attached() hooks
 * frameAction to each frame of the kind; turn() sets the clip moving, and the frames it reaches
 * then switch the room's input lock, stop the clip and call the enclosing Comparison.
 */
#include "wheel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "room/room.h"

namespace puzzles {

namespace {

std::vector<int> range(int first, int last) {
  std::vector<int> v;
  for (int f = first; f <= last; ++f) v.push_back(f);
  return v;
}

}  // namespace

// Wheels keep pointers to these rows, so the table must stay unmoved once built; the function
// static holds it until the program ends.
const std::vector<WheelKind>& wheelKinds() {
  static const std::vector<WheelKind> kinds = {
      // class, what, frames, comparison frames, lock on, lock off, pass-through, turn, turns
      {"Symbol112_799", "seven-stop step wheel", 8, range(2, 8), {}, {}, 8, Turn::Step, 0},
      {"Symbol19copy5_721", "six-stop step wheel", 7, range(2, 7), {}, {}, 7, Turn::Step, 0},
      {"Symbol141copy_626", "turning wheel", 20, {5, 10, 15, 20}, {2, 6, 11, 16}, {4, 9, 14, 19}, 0, Turn::Play, 0},
      {"Symbol80_602", "four-turn dial", 20, {5, 10, 15, 20}, {2, 6, 11, 16}, {4, 9, 14, 19}, 20, Turn::Named, 4},
      {"Symbol66copy3_641", "ten-turn dial", 51, {5, 10, 15, 20, 25, 30, 35, 40, 45, 51},
       {2, 6, 11, 16, 21, 26, 31, 36, 41, 46}, {4, 9, 14, 19, 24, 29, 34, 39, 44, 50}, 51, Turn::Named, 10},
      // The counter machine's counters advance as the ten-turn dial turns, without a lock.
      {"Symbol66copy10_530", "counter", 51, {5, 10, 15, 20, 25, 30, 35, 40, 45, 51}, {}, {}, 51, Turn::Named, 10},
  };
  return kinds;
}

const WheelKind& wheelKind(std::string_view cls) {
  for (const WheelKind& k : wheelKinds())
    if (k.cls == cls) return k;
  throw std::invalid_argument("no wheel kind of class " + std::string(cls));
}

void Wheel::attached() {
  for (int f = 1; f <= kind_->frames; ++f) frame(f, [this, f] { frameAction(f); });
}

// In the four-turn dial, frame 2 locks input, 4 unlocks it, and 5 stops the clip and compares.
void Wheel::frameAction(int f) {
  auto has = [f](const std::vector<int>& v) { return std::find(v.begin(), v.end(), f) != v.end(); };
  if (f == 1) clip().stop();
  if (has(kind_->lockOn)) owner<room::Room>().DisabledFunc();
  if (has(kind_->lockOff)) owner<room::Room>().EnabledFunc();
  if (has(kind_->checks)) {
    clip().stop();
    owner<Comparison>().check_Fun();
    // Jumps after the comparison, so position() still gives this frame's label during it. Frame 1
    // is in no kind's checks, so the jump brings no second comparison.
    if (f == kind_->passThrough) clip().gotoAndStop(1);
  }
}

void Wheel::turn() {
  switch (kind_->turn) {
    case Turn::Step:
      clip().gotoAndStop(clip().currentFrame() + 1);
      break;
    case Turn::Play:
      if (position() == "a5")
        clip().stop();
      else
        clip().play();
      break;
    case Turn::Named:
      // The tenth turn of the ten-turn dial plays "b10"; the eleventh makes count 11, which goes
      // back to 1 and plays "b1".
      if (++count > kind_->turns) count = 1;
      clip().gotoAndPlay("b" + std::to_string(count));
      break;
  }
}

void bindWheels(rt::Behaviours& b) {
  for (const WheelKind& k : wheelKinds()) b.bind(std::string(k.cls), [&k] { return std::make_unique<Wheel>(k); });
}

}  // namespace puzzles
