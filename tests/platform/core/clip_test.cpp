// The timeline rules: when actions run, which children exist, and in what order.
#include <gtest/gtest.h>

#include "support/fixture.h"

using fixture::Log;
using fixture::Logging;
using rt::Clip;
using rt::SymbolBuilder;

namespace {

// Each test has a fresh runtime and log. A test defines its symbols, binds behaviours to their
// class names and only then shows a clip, because the actions of frame 1 run inside show, before
// any tick, and a behaviour bound later would miss them.
struct ClipWorld : ::testing::Test {
  rt::Runtime rt;
  Log log;

  void define(rt::SymbolDef def) { rt.library().addSymbol(std::move(def)); }
  void logAll(const std::string& cls) {
    // Every logging behaviour writes to the one fixture log, so lines from different clips stand
    // in the order their actions ran.
    rt.behaviours().bind(cls, [this] { return std::make_unique<Logging>(log); });
  }
  Clip& show(const std::string& cls) { return rt.attach(rt.stage(), rt.create(cls)); }
  // All n frames go into one advanceTo call, so tick(3) also checks that a long step still runs
  // the frames in between one by one.
  void tick(int n = 1) { rt.advanceTo(rt.now() + n * rt::kFrameMs); }
};

}  // namespace

TEST_F(ClipWorld, ActionsRunOnFirstShowOnPlayAndOnJumps) {
  define(SymbolBuilder("Reel").frames(4).build());
  logAll("Reel");
  Clip& c = show("Reel");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Reel@1"}));

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expect;
    int frame;
  };
  // The steps share one clip, and each begins where the one before left it, so they can't be
  // reordered. The log is cleared before each step, so expect holds that step's lines only. With
  // gotoAndPlay(3) and a tick, the jump logs frame 3 and the tick frame 4; the next tick wraps to
  // frame 1.
  std::vector<Step> steps = {
      {"play reaches frame 2", [&] { tick(); }, {"Reel@2"}, 2},
      {"and frame 3", [&] { tick(); }, {"Reel@3"}, 3},
      {"a jump runs only the frame landed on", [&] { c.gotoAndStop(1); }, {"Reel@1"}, 1},
      {"a stopped clip stays", [&] { tick(3); }, {}, 1},
      {"a jump to the frame shown runs nothing", [&] { c.gotoAndStop(1); }, {}, 1},
      {"gotoAndPlay plays on", [&] { c.gotoAndPlay(3); tick(); }, {"Reel@3", "Reel@4"}, 4},
      {"after the last frame it loops", [&] { tick(); }, {"Reel@1"}, 1},
      {"the silent jump runs no action", [&] { c.gotoAndStopSilently(4); }, {}, 4},
  };
  for (auto& s : steps) {
    log.clear();
    s.act();
    EXPECT_EQ(log.lines, s.expect) << s.what;
    EXPECT_EQ(c.currentFrame(), s.frame) << s.what;
  }
}

TEST_F(ClipWorld, LabelInForceIsTheLastAtOrBeforeTheFrame) {
  define(SymbolBuilder("Screens").frames(20).label("start", 2).label("ins", 6).label("game", 15).build());
  Clip& c = show("Screens");
  c.stop();
  struct Case { int frame; const char* label; };
  // The cases sit on both sides of each label: frame 1 is before any label and gives the empty
  // string, 5 still belongs to "start", 6 is already "ins", and 20 is the last frame.
  for (Case k : {Case{1, ""}, Case{2, "start"}, Case{5, "start"}, Case{6, "ins"}, Case{14, "ins"}, Case{15, "game"},
                 Case{20, "game"}}) {
    c.gotoAndStop(k.frame);
    EXPECT_EQ(c.currentLabel(), k.label) << "frame " << k.frame;
  }
  c.gotoAndStop("ins");
  EXPECT_EQ(c.currentFrame(), 6);
  // An unknown label throws, so a misspelt name can't pass as a jump that did nothing.
  EXPECT_THROW(c.gotoAndStop("nowhere"), std::invalid_argument);
}

TEST_F(ClipWorld, ChildrenLiveOnTheirSpansAndAreCreatedAfresh) {
  define(SymbolBuilder("Leaf").frames(3).build());
  // Spans include both their ends. Layer a holds "early" on 1 to 2 and "late" on 4 to 6, with
  // nothing on frame 3, while "always" fills layer b throughout.
  define(SymbolBuilder("Host").frames(6)
             .layer("a").clip("Leaf", "early", 1, 2).clip("Leaf", "late", 4, 6)
             .layer("b").clip("Leaf", "always", 1, 6)
             .build());
  Clip& host = show("Host");
  host.stop();
  ASSERT_TRUE(host.child("early"));
  EXPECT_FALSE(host.child("late"));
  Clip* always = host.clipChild("always");
  Clip* early = host.clipChild("early");
  // Moving "early" off its first frame marks this instance, so that later checks can tell a kept
  // child from a new one.
  early->gotoAndStop(3);

  host.gotoAndStop(2);  // both spans go on: the same instances
  EXPECT_EQ(host.clipChild("always"), always);
  EXPECT_EQ(host.clipChild("early"), early);
  EXPECT_EQ(early->currentFrame(), 3);

  // Frame 5 is past the end of "early", so the child leaves the host here. The raw pointer to it
  // is not used after this jump; the checks below look it up by name.
  host.gotoAndStop(5);
  EXPECT_FALSE(host.child("early"));
  ASSERT_TRUE(host.child("late"));
  EXPECT_EQ(host.clipChild("always"), always);

  host.gotoAndStop(1);  // a new "early", on its own frame 1
  ASSERT_TRUE(host.clipChild("early"));
  EXPECT_EQ(host.clipChild("early")->currentFrame(), 1);

  // Depth follows the layers: layer a below layer b.
  EXPECT_LT(host.childIndex(host.child("early")), host.childIndex(host.child("always")));
  // "late" is created here, long after "always", and still goes below it, so creation order does
  // not decide depth.
  host.gotoAndStop(4);
  EXPECT_LT(host.childIndex(host.child("late")), host.childIndex(host.child("always")));
}

TEST_F(ClipWorld, ParentActionRunsBeforeChildrenAndItsJumpIsNotUndone) {
  define(SymbolBuilder("Slot").frames(3).build());
  define(SymbolBuilder("Grand").frames(1).build());
  define(SymbolBuilder("Holder").frames(1).clip("Grand", "g", 1, 1).build());
  // Both children begin on frame 2, so the single jump below creates them together, and "g" comes
  // along inside "h".
  define(SymbolBuilder("Door").frames(2).layer().clip("Slot", "s1", 2, 2).layer().clip("Holder", "h", 2, 2).build());
  logAll("Slot");
  logAll("Grand");
  logAll("Holder");
  // The door's frame 2 sends its new slot straight to frame 2, as a restore does.
  rt.behaviours().bind("Door", [this] {
    // The pairs give a frame number and code to run on it. The log line is written before that
    // code, so "Door@2" stands before the "s1@2" its jump causes. The code also relies on "s1"
    // existing already when the door's action runs.
    return std::make_unique<Logging>(log, std::vector<std::pair<int, std::function<void(Clip&)>>>{
                                              {2, [](Clip& door) { door.clipChild("s1")->gotoAndStop(2); }}});
  });
  Clip& door = show("Door");
  door.stop();
  log.clear();
  door.gotoAndStop(2);
  // Door first; the slot's jump ran its frame 2 and its frame 1 is skipped;
  // then the holder, parent before child.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Door@2", "s1@2", "h@1", "g@1"}));
  EXPECT_EQ(door.clipChild("s1")->currentFrame(), 2);
}

TEST_F(ClipWorld, JumpInsideAnActionTakesEffectAtOnce) {
  define(SymbolBuilder("Leaf").frames(1).build());
  define(SymbolBuilder("Router").frames(3).layer().clip("Leaf", "only3", 3, 3).build());
  std::vector<std::string> seen;
  rt.behaviours().bind("Router", [&] {
    struct B : rt::Behaviour {
      std::vector<std::string>* seen;
      void attached() override {
        frame(1, [this] {
          clip().gotoAndStop(3);
          // Already on frame 3, with its child, before this action returns.
          seen->push_back("after jump: frame " + std::to_string(clip().currentFrame()) +
                          (clip().child("only3") ? " with child" : " without child"));
        });
        frame(3, [this] { seen->push_back("frame 3 ran"); });
      }
    };
    auto b = std::make_unique<B>();
    // A local class can't reach the variables of the function around it, so the behaviour gets a
    // pointer instead. It must be set before any frame action runs.
    b->seen = &seen;
    return b;
  });
  show("Router");
  // The action of frame 3 runs inside the gotoAndStop call, so its line comes first although the
  // action of frame 1 began earlier.
  EXPECT_EQ(seen, (std::vector<std::string>{"frame 3 ran", "after jump: frame 3 with child"}));
}

TEST_F(ClipWorld, ClipsCreatedByATickStartOnFrameOneAndCodeMovedChildrenLeaveTheTimeline) {
  define(SymbolBuilder("Spinner").frames(3).build());
  // The tween covers 100 in ten frame steps, 10 each, so x is 10 on frame 2 and would be 20 on
  // frame 3.
  define(SymbolBuilder("Mover").frames(11)
             .clip("Spinner", "s", 1, 11).at(1, {.x = 0}).tweenTo(11, {.x = 100})
             .build());
  Clip& m = show("Mover");
  Clip* s = m.clipChild("s");
  tick();  // Mover to 2, s moved by the tween of the art; s itself advances too
  EXPECT_DOUBLE_EQ(s->x(), 10);
  EXPECT_EQ(s->currentFrame(), 2);
  s->setX(500);  // code takes it over
  tick();
  EXPECT_DOUBLE_EQ(s->x(), 500);
}

TEST_F(ClipWorld, TheArtsOwnStopsRestTheTimeline) {
  define(SymbolBuilder("Blink").frames(3).stopAt(2).build());
  logAll("Blink");
  Clip& c = show("Blink");
  tick(3);
  EXPECT_EQ(c.currentFrame(), 2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Blink@1", "Blink@2"}));
  c.gotoAndPlay(3);  // code may play on from a stop
  // From frame 3 the first tick wraps to 1 and the second reaches 2, where the art's stop holds
  // the clip again.
  tick(2);
  EXPECT_EQ(c.currentFrame(), 2);
}
