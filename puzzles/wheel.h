#pragma once
// The clips that turn and report where they stand by the frame label in force:
// the locks' wheels and dials and the counter machine's counters. One
// behaviour; each kind is a row of frames.

#include <string_view>
#include <vector>

#include "core/behaviour.h"

namespace puzzles {

// What a wheel calls when it comes to rest: its lock's (or machine's) comparison.
// Wheels find it as the nearest enclosing clip whose behaviour is one.
class Comparison {
 public:
  virtual ~Comparison() = default;
  virtual void check_Fun() = 0;
};

// How a wheel moves on when its lock turns it.
enum class Turn {
  Step,   // to its next frame; from its last resting frame through the pass-through frame back to 1
  Play,   // plays on to its next resting frame, except from "a5", where it holds still
  Named,  // counts its turns and plays the turn "b<count>"; past the last turn the count starts at 1
};

struct WheelKind {
  std::string_view cls;
  std::string_view what;
  int frames;
  std::vector<int> checks;   // each stops the wheel and runs its owner's comparison
  std::vector<int> lockOn;   // the room's input lock goes on ...
  std::vector<int> lockOff;  // ... and off again during the turn animations
  int passThrough;           // 0, or the frame that goes back to frame 1 after its comparison
  Turn turn;
  int turns;                 // Named: how many turns before the count starts again
};

const std::vector<WheelKind>& wheelKinds();
// Throws std::invalid_argument for a class that is no wheel.
const WheelKind& wheelKind(std::string_view cls);

class Wheel : public rt::Behaviour {
 public:
  explicit Wheel(const WheelKind& kind) : kind_(&kind) {}
  void attached() override;

  const WheelKind& kind() const { return *kind_; }
  // Where the wheel stands: the label in force at its frame ("a1" ...).
  std::string_view position() const { return clip().currentLabel(); }
  // One turn, as the kind moves on.
  void turn();
  // Named turns: how many turns were made since the lock was set up.
  int count = 0;

 private:
  void frameAction(int f);
  const WheelKind* kind_;
};

// Binds every wheel kind to its class.
void bindWheels(rt::Behaviours& b);

}  // namespace puzzles
