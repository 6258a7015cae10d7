/*
 * Advances four counters from one push button, each gated by its own toggle. press turns the
 * chosen counters, and check_Fun, reached through the Comparison interface, decides whether the
 * machine opens. Toggles and counter positions last for one visit only, while the store's Check1
 * keeps the solved state and sends the host to frame 2 on later visits.
 */
#include "counter_machine.h"

#include <string>

#include "core/runtime.h"
#include "room/my_var.h"
#include "room/room.h"

namespace puzzles {

namespace {
std::string toggleName(int s) { return "a" + std::to_string(s); }
rt::Clip* parentClip(rt::Clip& c) { return c.parent() ? c.parent()->asClip() : nullptr; }
}  // namespace

// The counter sits inside a holder, so the path has two steps: s = 3 gives "b3.bb3".
Wheel* CounterMachine::counter(int s) const {
  const std::string n = std::to_string(s);
  return childAs<Wheel>("b" + n + ".bb" + n);
}

void CounterMachine::attached() {
  frame(1, [this] { setUp(); });
}

void CounterMachine::setUp() {
  clip().stop();
  aClked.fill(false);
  for (int s = 1; s <= 4; ++s)
    if (Wheel* c = counter(s)) c->count = 0;
  // A solved machine returns before any handler is attached, so its button and toggles stay dead.
  if (room::store().Check1) {
    if (rt::Clip* host = parentClip(clip())) host->gotoAndStop(2);
    return;
  }
  for (int s = 1; s <= 4; ++s)
    if (rt::Node* t = child(toggleName(s))) {
      t->setButtonMode(true);
      onTap(*t, toggleName(s) + "Fun", [this, s] { toggle(s); });
    }
  if (rt::Node* btn = child("btn")) {
    btn->setButtonMode(true);
    on(*btn, rt::EventType::Press, "btnFun", [this](rt::Event&) { press(); });
    on(*btn, rt::EventType::Release, "btnUpFun", [this](rt::Event&) { release(); });
  }
}

void CounterMachine::toggle(int s) {
  owner<room::Room>().playSound("but");
  rt::Clip* t = clipAt(toggleName(s));
  // Toggles are numbered from 1 and the array from 0. toggle makes no comparison, so switching on
  // the last toggle cannot open the machine by itself.
  bool& isOn = aClked[static_cast<size_t>(s - 1)];
  if (isOn) {
    isOn = false;
    if (t) t->gotoAndPlay("s1");
  } else {
    if (t) t->gotoAndPlay(2);
    isOn = true;
  }
}

void CounterMachine::press() {
  owner<room::Room>().playSound("but");
  if (rt::Clip* rnd = clipAt("rnd")) rnd->gotoAndPlay(2);
  if (rt::Clip* btn = clipAt("btn")) btn->gotoAndStop(2);
  for (int s = 1; s <= 4; ++s) {
    // With toggles 1 and 3 on, only counters 1 and 3 advance; the others keep their positions,
    // which lets the player set counters separately.
    if (!aClked[static_cast<size_t>(s - 1)]) continue;
    if (Wheel* c = counter(s)) c->turn();
    // Each counter has just left its position, so this cannot open the machine;
    // the counters' own comparisons at the end of their advance do.
    check_Fun();
  }
}

void CounterMachine::release() {
  if (rt::Clip* btn = clipAt("btn")) btn->gotoAndStop(1);
}

void CounterMachine::check_Fun() {
  room::MyVar& s = room::store();
  // Several counters can report after one press; once the first success has set Check1, later
  // calls stop here.
  if (s.Check1 || !s.numClue) return;
  for (bool isOn : aClked)
    if (!isOn) return;
  for (int k = 1; k <= 4; ++k) {
    // A missing counter counts as off target. Positions are compared by name, so counter 2 must
    // stand on "a8".
    Wheel* c = counter(k);
    if (!c || c->position() != kTargets[static_cast<size_t>(k - 1)]) return;
  }
  succeed();
}

void CounterMachine::succeed() {
  room::Room& r = owner<room::Room>();
  room::store().Check1 = true;
  r.takeItem("Clue1");
  for (int s = 1; s <= 4; ++s)
    if (rt::Node* t = child(toggleName(s))) offTap(*t, toggleName(s) + "Fun");
  if (rt::Node* btn = child("btn")) {
    off(*btn, rt::EventType::Press, "btnFun");
    off(*btn, rt::EventType::Release, "btnUpFun");
  }
  // Input stays locked until the timer calls EnabledFunc. The unlock comes before the host changes
  // frame, as that change may remove this machine.
  r.DisabledFunc();
  runtime().timers().setTimeout(
      800,
      [this] {
        owner<room::Room>().EnabledFunc();
        if (rt::Clip* host = parentClip(clip())) host->gotoAndStop(2);
      },
      guard());
}

void bindCounterMachine(rt::Behaviours& b) { b.bind<CounterMachine>(std::string(CounterMachine::kClass)); }

}  // namespace puzzles
