#pragma once
// Runs the runtime on the window loop's clock exactly as the headless runner
// runs a script: turns at every due time and display refresh up to now, then
// each event in a turn of its own. A recorded game therefore replays turn for
// turn: the same timers, ticks and tween steps on either side of every event.
//
// Touch moves reach the game at most once every kMoveMs (the latest position
// wins), before they are recorded, so the recording and the game agree.

#include <optional>
#include <string_view>
#include <vector>

#include "core/runtime.h"
#include "recorder.h"
#include "user_event.h"

namespace rt {

class LoopDriver {
 public:
  static constexpr double kMoveMs = 16;
  static constexpr double kRefreshMs = 1000.0 / 60.0;  // the runner's refresh, Runtime::advanceTo

  // `recorder` may be null.
  LoopDriver(Runtime& runtime, Recorder* recorder);

  // Brings the game to `nowMs` (never earlier than before) and delivers the events.
  void advance(double nowMs, const std::vector<UserEvent>& events);
  // When a held-back move is due (infinity when none is).
  double nextMoveDue() const;
  // Brings the game to `nowMs` as an event would, and writes `command` into
  // the recording there: its replay runs it with the game at the same turn
  // (a driven game's `state` lines).
  void mark(double nowMs, std::string_view command);

 private:
  void runUntil(double t);
  void deliver(double nowMs, const UserEvent& e);

  Runtime& rt_;
  Recorder* rec_;
  double grid_;  // the next display refresh, as advanceTo would step it
  bool turned_ = false;
  std::optional<Point> pendingMove_;
  double lastMove_ = -1e300;
};

}  // namespace rt
