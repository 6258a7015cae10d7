// The counter machine: toggles, the push button, counters that wrap after ten
// advances, and the code that opens it once the first clue has been read.
#include <gtest/gtest.h>

#include "puzzles/counter_machine.h"
#include "puzzles/puzzles_scene.h"

using fixture::PuzzleRoomWorld;
using puzzles::CounterMachine;

namespace {

// A press of the machine's button advances the counters whose toggles are on, and these tests
// drive it by taps and settled time in view "f8". The counters rest at "a1" to "a10", and the code
// is a4, a8, a6, a10. It opens the machine when a counter comes to rest on it with the four
// toggles on and numClue set. Taps therefore need time between them, and the order of toggling and
// pressing decides the outcome.
room::MyVar& store() { return room::store(); }

// Collecting Clue1 puts it in the bar but does not count as reading it; tests that need the
// machine to open set numClue themselves.
struct Machine {
  PuzzleRoomWorld w;
  Machine() {
    w.collect("Clue1");
    w.enter("f8");
  }
  CounterMachine& code() { return *w.behaviourIn<CounterMachine>("machineHost.machine"); }
  std::string position(int s) { return std::string(code().counter(s)->position()); }
  std::vector<std::string> positions() { return {position(1), position(2), position(3), position(4)}; }
  void toggle(int s) {
    w.tapIn("machineHost.machine.a" + std::to_string(s));
    w.settle(200);
  }
  void press(int times = 1) {
    for (int i = 0; i < times; ++i) {
      w.tapIn("machineHost.machine.btn");
      // Gives the counters time to come to rest before the next tap or reading.
      w.settle(250);
    }
  }
  // Every counter one advance short of its code, every toggle on.
  void oneShort() {
    // Toggles stay on once tapped, so later presses also move the earlier counters. From a1,
    // counter 4 gets 8 advances (a9), counter 2 gets 6 (a7), counter 3 gets 4 (a5) and counter 1
    // gets 2 (a3).
    toggle(4);
    press(2);
    toggle(2);
    press(2);
    toggle(3);
    press(2);
    toggle(1);
    press(2);
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(positions(), (std::vector<std::string>{"a3", "a7", "a5", "a9"}));
  }
};

}  // namespace

TEST(CounterMachine, APressAdvancesTheCountersWhoseToggleIsOn) {
  Machine m;
  // All toggles off: the press clicks, shows the button down and runs the works, and nothing counts.
  rt::Point btn = m.w.centre(*m.w.in("machineHost.machine.btn"));
  // Touch down and up are sent separately so that the held button can be seen on frame 2.
  m.w.rt.touchDown(btn);
  m.w.rt.turn(m.w.rt.now());
  EXPECT_EQ(m.w.sound->plays.back().id, "but");
  EXPECT_EQ(m.w.clipIn("machineHost.machine.btn")->currentFrame(), 2);
  EXPECT_EQ(m.w.clipIn("machineHost.machine.rnd")->currentFrame(), 2);
  m.w.rt.touchUp(btn);
  m.w.rt.turn(m.w.rt.now());
  EXPECT_EQ(m.w.clipIn("machineHost.machine.btn")->currentFrame(), 1);
  m.w.settle(250);
  EXPECT_EQ(m.positions(), (std::vector<std::string>{"a1", "a1", "a1", "a1"}));

  // A toggle plays on from frame 2, and off from "s1".
  m.toggle(2);
  // aClked counts from 0 and the toggles from 1, so index 1 is toggle 2.
  EXPECT_TRUE(m.code().aClked[1]);
  EXPECT_EQ(m.w.sound->plays.back().id, "but");
  EXPECT_EQ(m.w.clipIn("machineHost.machine.a2")->currentFrame(), 5);
  m.press();
  EXPECT_EQ(m.positions(), (std::vector<std::string>{"a1", "a2", "a1", "a1"}));
  m.toggle(2);
  EXPECT_FALSE(m.code().aClked[1]);
  EXPECT_EQ(m.w.clipIn("machineHost.machine.a2")->currentFrame(), 9);
  m.press();
  EXPECT_EQ(m.position(2), "a2");
  EXPECT_FALSE(m.w.locked()) << "the counters take no lock";
}

TEST(CounterMachine, ACounterAdvancedTenTimesIsBackOnFrameOneAndStartsAgain) {
  Machine m;
  m.toggle(1);
  m.press(9);
  EXPECT_EQ(m.position(1), "a10");
  m.press();
  EXPECT_EQ(m.code().counter(1)->clip().currentFrame(), 1);
  // Tapped without the wait in press(), so the counter is read as it sets off: "b1" in motion,
  // where a settled first advance reads "a2".
  m.w.tapIn("machineHost.machine.btn");
  EXPECT_EQ(m.position(1), "b1") << "the eleventh advance plays the first again";
}

TEST(CounterMachine, OpensWhenTheLastCounterComesToRestOnTheCode) {
  Machine m;
  store().numClue = true;
  m.oneShort();
  m.w.tapIn("machineHost.machine.btn");
  EXPECT_FALSE(store().Check1) << "the counters have just left their positions";
  // Steps of 10 ms, up to 300 ms, catch the opening within 10 ms, so the waits below measure the
  // delay from there: still shut after 760 ms, open by 820.
  for (int t = 0; t < 30 && !store().Check1; ++t) m.w.settle(10);
  ASSERT_TRUE(store().Check1);
  EXPECT_EQ(m.positions(), (std::vector<std::string>{"a4", "a8", "a6", "a10"}));
  EXPECT_FALSE(m.w.played("correct")) << "the machine opens silently";
  EXPECT_TRUE(m.w.room().bar().barNames().empty()) << "Clue1 left the bar";
  EXPECT_TRUE(m.w.locked());
  m.w.settle(760);
  EXPECT_EQ(m.w.clipIn("machineHost")->currentFrame(), 1);
  m.w.settle(60);
  EXPECT_FALSE(m.w.locked());
  EXPECT_EQ(m.w.clipIn("machineHost")->currentFrame(), 2) << "the host shows the key box";
  // Later visits show the key box at once.
  m.w.enter("f8");
  EXPECT_EQ(m.w.clipIn("machineHost")->currentFrame(), 2);
}

TEST(CounterMachine, StaysShutWithAToggleOffOrBeforeTheClue) {
  {
    Machine m;
    store().numClue = true;
    m.oneShort();
    // The third counter goes ahead alone, then stays while the others catch up.
    for (int s : {1, 2, 4}) m.toggle(s);
    m.press();
    m.toggle(3);
    for (int s : {1, 2, 4}) m.toggle(s);
    m.press();
    EXPECT_EQ(m.positions(), (std::vector<std::string>{"a4", "a8", "a6", "a10"})) << "three counters moved";
    // Now the code, the toggles and the clue all agree, but no counter comes to rest, and a toggle
    // alone does not start the test of the code.
    m.toggle(3);
    m.w.settle(1000);
    EXPECT_FALSE(store().Check1) << "the right code reached with the third toggle off";
  }
  {
    Machine m;
    // Same code with the four toggles on; numClue is the one condition left out.
    m.oneShort();
    m.press();
    m.w.settle(1000);
    EXPECT_EQ(m.positions(), (std::vector<std::string>{"a4", "a8", "a6", "a10"}));
    EXPECT_FALSE(store().Check1) << "the code before the clue sheet was read";
  }
}

TEST(CounterMachine, ReenteringTheViewResetsTogglesAndCounters) {
  Machine m;
  m.toggle(1);
  m.press(3);
  m.w.enter("f8");
  EXPECT_FALSE(m.code().aClked[0]);
  EXPECT_EQ(m.positions(), (std::vector<std::string>{"a1", "a1", "a1", "a1"}));
  m.press();
  EXPECT_EQ(m.position(1), "a1") << "the toggle is off again";
  m.toggle(1);
  m.press();
  // Had the three earlier advances been kept, this would read "a5".
  EXPECT_EQ(m.position(1), "a2") << "the count starts again";
}
