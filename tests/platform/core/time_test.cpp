// Time on the one thread: timers, intervals, delays, the frame tick and tweens.
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

// The test framework builds a new fixture for each test, so each one starts with its own runtime,
// its clock at 0 and an empty log. Time passes only where a test moves it.
struct TimeWorld : ::testing::Test {
  rt::Runtime rt;
  std::vector<std::string> log;
  // Stamps the entry with the runtime's clock, cut to whole milliseconds, so one string comparison
  // checks what ran, when and in which order.
  void note(const std::string& s) { log.push_back(s + "@" + std::to_string(static_cast<int>(rt.now()))); }
};

}  // namespace

TEST_F(TimeWorld, TimersIntervalsAndDelaysFireInDueOrder) {
  auto timer = rt.timers().createTimer(100, 3);
  timer->onTick({this, "t"}, [&] { note("timer"); });
  timer->onComplete({this, "done"}, [&] { note("complete"); });
  timer->start();
  rt::TaskId every = rt.timers().setInterval(150, [&] { note("interval"); });
  rt.timers().setTimeout(100, [&] { note("delay"); });  // same due time as the timer's: scheduled later, fires later
  rt.timers().setTimeout(0, [&] { note("now"); });
  // 320 lies past the shared due time of 300 but before the interval's third tick at 450, so
  // clearing it now leaves two interval entries. At 300 the timer is expected first although the
  // interval was last due at 150 and the timer at 200: the tie follows who was started first.
  rt.advanceTo(320);
  rt.timers().clear(every);
  rt.advanceTo(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"now@0", "timer@100", "delay@100", "interval@150", "timer@200",
                                           "timer@300", "complete@300", "interval@300"}));
  EXPECT_FALSE(timer->running());
  EXPECT_EQ(timer->currentCount(), 3);
}

TEST_F(TimeWorld, AnEndlessTimerStopsAndStartsAgain) {
  auto clock = rt.timers().createTimer(1000);
  int ticks = 0;
  clock->onTick({this, "tick"}, [&] { ++ticks; });
  clock->onTick({this, "tick"}, [&] { ticks += 100; });  // registered twice: kept once
  clock->start();
  rt.advanceTo(65000);
  // 65000 / 1000 gives 65. Had the second handler replaced the first the sum would be 6500, and
  // with both kept 6565.
  EXPECT_EQ(ticks, 65);
  clock->stop();
  rt.advanceTo(70000);
  EXPECT_EQ(ticks, 65);
  clock->start();  // a full delay from now
  // One millisecond short of the delay counted from the restart at 70000: neither an immediate
  // tick nor ticks made up for the pause may show.
  rt.advanceTo(70999);
  EXPECT_EQ(ticks, 65);
  rt.advanceTo(71000);
  EXPECT_EQ(ticks, 66);
}

TEST_F(TimeWorld, AnIntervalCancelledAtItsFirstTickRunsOnce) {
  int runs = 0;
  // Declared before the call so that the callback can capture it by reference; it holds the real
  // id by the time the first tick comes.
  rt::TaskId id = 0;
  id = rt.timers().setInterval(1, [&] { ++runs; rt.timers().clear(id); });
  rt.advanceTo(50);
  EXPECT_EQ(runs, 1);
}

TEST_F(TimeWorld, CallbacksGuardedByAGoneNodeDoNotRun) {
  auto owner = std::make_shared<rt::Node>("owner");
  int runs = 0;
  rt.timers().setTimeout(10, [&] { ++runs; }, owner);
  rt.post([&] { ++runs; }, owner);
  // Drops the test's reference before either callback has had a turn. A guard that kept the node
  // alive would let both run.
  owner.reset();
  rt.advanceTo(20);
  EXPECT_EQ(runs, 0);
}

TEST_F(TimeWorld, FrameTickRunsAtThirtyHertzWithItsHandlers) {
  int frames = 0;
  rt.onFrame({this, "f"}, [&] { ++frames; });
  rt.onFrame({this, "f"}, [&] { frames += 100; });
  rt.advanceTo(1000);
  // A second registration under the same key is ignored here too: otherwise the count would be
  // 3000 or 3030.
  EXPECT_EQ(frames, 30);
  rt.offFrame({this, "f"});
  rt.advanceTo(2000);
  EXPECT_EQ(frames, 30);
}

// A behaviour made where a gone one stood registers under the same key before
// the tick that would drop the gone one's handler: its own handler still runs.
TEST_F(TimeWorld, AFrameHandlerOfAGoneOwnerDoesNotKeepItsKeyFromANewOne) {
  int old = 0, fresh = 0;
  auto gone = std::make_shared<rt::Node>("gone");
  rt.onFrame({this, "place"}, [&] { ++old; }, gone);
  gone.reset();
  auto next = std::make_shared<rt::Node>("next");
  rt.onFrame({this, "place"}, [&] { ++fresh; }, next);
  // Room for about three frames at 30 Hz, enough for the new handler to run at least once.
  rt.advanceTo(100);
  EXPECT_EQ(old, 0);
  EXPECT_GT(fresh, 0);
}

TEST_F(TimeWorld, TweensEaseOutReachTheirTargetAndComplete) {
  auto n = std::make_shared<rt::Node>("n");
  rt.stage().addChild(n);
  bool done = false;
  // Durations are in seconds while the clock counts milliseconds: 0.3 ends at 300.
  rt.tweens().to(*n, 0.3, {.x = 100, .alpha = 0}, [&] { done = true; note("done"); });
  rt.advanceTo(150);
  // Half the time, past half the way: an ease-out.
  EXPECT_GT(n->x(), 60);
  EXPECT_LT(n->x(), 100);
  EXPECT_FALSE(done);
  rt.advanceTo(400);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(n->x(), 100);
  EXPECT_DOUBLE_EQ(n->alpha(), 0);
  // The clock was moved on to 400, yet the callback sees 300: it runs at the tween's own end.
  EXPECT_EQ(log, (std::vector<std::string>{"done@300"}));
}

TEST_F(TimeWorld, ATweenEndsAtTheTimeTheClockWakesForIt) {
  // From one display refresh in, (end - start) / duration rounds to just under 1.
  rt.advanceTo(1000.0 / 60.0);
  auto n = std::make_shared<rt::Node>("n");
  rt.stage().addChild(n);
  bool done = false;
  rt.tweens().to(*n, 0.5, {.alpha = 0}, [&] { done = true; }, rt::ease::linear);
  const double end = rt.tweens().nextEnd();
  // A single turn at exactly the announced end. If progress just under 1 counted as unfinished,
  // the tween would ask to be woken again for the same moment.
  rt.turn(end);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(n->alpha(), 0);
  EXPECT_GT(rt.nextWakeup(), end) << "nothing more to wake for at that time";
}

TEST_F(TimeWorld, ANewTweenTakesOverAPropertyAndLinearTweensAreStraight) {
  auto n = std::make_shared<rt::Node>("n");
  rt.stage().addChild(n);
  int firstDone = 0, secondDone = 0;
  rt.tweens().to(*n, 1.0, {.x = 100, .y = 100}, [&] { ++firstDone; });
  rt.advanceTo(500);
  // Starts halfway through the first tween and ends with it at 1000. Only x changes hands, so the
  // first still has y to finish and still reports completion.
  rt.tweens().to(*n, 0.5, {.x = -50}, [&] { ++secondDone; }, rt::ease::linear);
  rt.advanceTo(750);
  EXPECT_EQ(secondDone, 0);
  rt.advanceTo(1000);
  EXPECT_DOUBLE_EQ(n->x(), -50);
  EXPECT_DOUBLE_EQ(n->y(), 100);  // the first tween kept y
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);
}

TEST_F(TimeWorld, ATweenOfAGoneNodeNeverCompletes) {
  auto n = std::make_shared<rt::Node>("n");
  bool done = false;
  rt.tweens().to(*n, 0.2, {.y = 10}, [&] { done = true; });
  // The node was never put on the stage, so this destroys it, and the tween has to be dropped
  // rather than write to it.
  n.reset();
  rt.advanceTo(500);
  EXPECT_FALSE(done);
  EXPECT_EQ(rt.tweens().size(), 0u);
}
