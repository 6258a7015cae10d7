#include "loop_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// Where Runtime::advanceTo starts its refresh steps from a given time.
double firstRefreshAfter(double t) { return (std::floor(t / LoopDriver::kRefreshMs) + 1) * LoopDriver::kRefreshMs; }

}  // namespace

LoopDriver::LoopDriver(Runtime& runtime, Recorder* recorder)
    : rt_(runtime), rec_(recorder), grid_(firstRefreshAfter(runtime.now())) {}

// Runtime::advanceTo, step for step, but keeping its refresh steps across
// calls: the loop reaches a time in many small advances where a replay makes
// one wait, and both must turn at the very same times.
void LoopDriver::runUntil(double t) {
  while (!rt_.quitRequested()) {
    double next = std::min(rt_.nextWakeup(), grid_);
    if (next > t) break;
    rt_.turn(next);
    turned_ = true;
    while (grid_ <= next + 1e-9) grid_ += kRefreshMs;
  }
}

void LoopDriver::advance(double nowMs, const std::vector<UserEvent>& events) {
  nowMs = std::max(nowMs, rt_.now());
  runUntil(nowMs);
  for (const UserEvent& e : events) {
    if (rt_.quitRequested()) return;
    switch (e.kind) {
      case UserEvent::Kind::Move:
        pendingMove_ = e.at;
        break;
      case UserEvent::Kind::Down:
      case UserEvent::Kind::Up:
        pendingMove_.reset();  // the touch's own position replaces a held-back move
        deliver(nowMs, e);
        break;
      default:
        deliver(nowMs, e);
        break;
    }
  }
  if (pendingMove_ && nowMs >= lastMove_ + kMoveMs && !rt_.quitRequested()) {
    UserEvent move{UserEvent::Kind::Move, *pendingMove_};
    pendingMove_.reset();
    lastMove_ = nowMs;
    deliver(nowMs, move);
  }
}

double LoopDriver::nextMoveDue() const {
  return pendingMove_ ? lastMove_ + kMoveMs : std::numeric_limits<double>::infinity();
}

void LoopDriver::mark(double nowMs, std::string_view command) {
  nowMs = std::max(nowMs, rt_.now());
  runUntil(nowMs);
  if (rt_.quitRequested()) return;
  if (rt_.now() < nowMs) rt_.timers().runUntil(nowMs);
  if (rec_) rec_->command(nowMs, turned_, command);
  turned_ = false;
  // The replay's next wait starts its refresh steps from here, as after an event.
  grid_ = firstRefreshAfter(nowMs);
}

void LoopDriver::deliver(double nowMs, const UserEvent& e) {
  // A replay's wait ends with the clock at the event's time (nothing is due by
  // then), and handlers read that time.
  if (rt_.now() < nowMs) rt_.timers().runUntil(nowMs);
  if (rec_) rec_->record(nowMs, turned_, e);
  turned_ = false;
  switch (e.kind) {
    case UserEvent::Kind::Down: rt_.touchDown(e.at); break;
    case UserEvent::Kind::Move: rt_.touchMove(e.at); break;
    case UserEvent::Kind::Up: rt_.touchUp(e.at); break;
    case UserEvent::Kind::Back: rt_.keyDown(Key::Back); break;
    case UserEvent::Kind::FocusLost: rt_.focus(false); break;
    case UserEvent::Kind::FocusGained: rt_.focus(true); break;
    case UserEvent::Kind::Resize: rt_.resize(e.w, e.h); break;
    case UserEvent::Kind::Text: rt_.textInput(e.text); break;
    case UserEvent::Kind::Tab: rt_.keyDown(Key::Tab); break;
    case UserEvent::Kind::Backspace: rt_.keyDown(Key::Backspace); break;
  }
  // As the runner's settle: the event's own turn, at the same time.
  rt_.turn(nowMs);
  // The runner's next wait starts its refresh steps afresh from here.
  grid_ = firstRefreshAfter(nowMs);
}

}  // namespace rt
