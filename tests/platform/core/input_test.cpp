// One touch point: hit tests, taps, presses, stage-wide events, handler
// registration rules and dragging.
#include <gtest/gtest.h>

#include "support/fixture.h"

using fixture::box;
using rt::EventType;
using rt::HandlerKey;
using rt::Point;

namespace {

// Tests put boxes on the stage and register handlers that push a tag to one log. They then send
// touches and call turn before reading the log, whose order is the order in which the handlers
// ran.
struct InputWorld : ::testing::Test {
  rt::Runtime rt;
  std::vector<std::string> log;
  void SetUp() override {
    rt.stage().setBackground(0);
  }
  rt::Node& add(rt::Node& parent, std::shared_ptr<rt::Node> n) { return parent.addChild(std::move(n)); }
  void listen(rt::Node& n, EventType t, const std::string& tag) {
    // The key joins this fixture and the tag, so listening twice with one tag on the same node and
    // event keeps only the first handler. The tag is captured by value, since the parameter is
    // gone when the event comes.
    n.on(t, HandlerKey{this, tag}, [this, tag](rt::Event&) { log.push_back(tag); });
  }
  // Each half gets its own turn, so the press is fully handled before the release is sent. Both
  // turns use the present time, so the clock doesn't move.
  void tap(Point p) {
    rt.touchDown(p);
    rt.turn(rt.now());
    rt.touchUp(p);
    rt.turn(rt.now());
  }
};

}  // namespace

TEST_F(InputWorld, HitTestHonoursVisibilityDepthAndSwitches) {
  auto& panel = add(rt.stage(), std::make_shared<rt::Node>("panel"));
  // "below" covers 0 to 100 and "above" 50 to 150 on both axes, so (75, 75) lies in both and (25,
  // 25) only in the first.
  auto& below = add(panel, box("below", 0, 0, 100, 100));
  auto& above = add(panel, box("above", 50, 50, 100, 100));
  struct Case {
    const char* what;
    std::function<void()> setup;
    Point at;
    rt::Node* expect;
  };
  std::vector<Case> cases = {
      {"topmost wins where they overlap", [] {}, {75, 75}, &above},
      {"the lower one where only it lies", [] {}, {25, 25}, &below},
      {"nothing outside", [] {}, {300, 300}, nullptr},
      {"a hidden node is passed through", [&] { above.setVisible(false); }, {75, 75}, &below},
      {"a disabled node is passed through", [&] { above.setVisible(true); above.setMouseEnabled(false); }, {75, 75}, &below},
      {"mouseChildren off makes the container the target", [&] { above.setMouseEnabled(true); panel.setMouseChildren(false); }, {75, 75}, &panel},
      {"a container off with its children takes nothing", [&] { panel.setMouseEnabled(false); }, {75, 75}, nullptr},
      {"a hidden container hides its subtree", [&] { panel.setMouseEnabled(true); panel.setMouseChildren(true); panel.setVisible(false); }, {25, 25}, nullptr},
  };
  // The cases share one tree and its switches carry over, so order matters. A setup first undoes
  // the switch before it, except where the panel's own switch goes off while its children's is
  // still off, as that case needs both.
  for (auto& c : cases) {
    c.setup();
    EXPECT_EQ(rt.input().hitTest(c.at), c.expect) << c.what;
  }
}

TEST_F(InputWorld, APicturePassesItsTouchToItsClip) {
  auto& button = add(rt.stage(), std::make_shared<rt::Node>("button"));
  auto pic = box("", 10, 10, 40, 20);
  // The picture still gives the button its area but is no target itself, so the hit goes to the
  // parent, which has no content of its own.
  pic->setInteractive(false);
  add(button, pic);
  EXPECT_EQ(rt.input().hitTest({20, 20}), &button);
}

TEST_F(InputWorld, TapNeedsPressAndReleaseOnTheSameNodeAndEventsBubble) {
  auto& a = add(rt.stage(), box("a", 0, 0, 50, 50));
  auto& b = add(rt.stage(), box("b", 100, 0, 50, 50));
  listen(a, EventType::Tap, "a.tap");
  listen(a, EventType::Press, "a.press");
  listen(b, EventType::Release, "b.release");
  listen(rt.stage(), EventType::Release, "stage.release");
  listen(rt.stage(), EventType::Tap, "stage.tap");
  listen(rt.stage(), EventType::TouchBegin, "stage.begin");
  listen(rt.stage(), EventType::TouchEnd, "stage.end");

  tap({10, 10});
  // TouchBegin reaches the stage before the press, TouchEnd before the release, and the tap comes
  // last. No handler for Release is on "a", so "stage.release" is the event that bubbled up from
  // it.
  EXPECT_EQ(log, (std::vector<std::string>{"stage.begin", "a.press", "stage.end", "stage.release", "a.tap", "stage.tap"}));

  log.clear();  // pressed on a, released on b: no tap; the stage still sees the release
  rt.touchDown({10, 10});
  // x = 120 is inside b, which spans 100 to 150. The release goes to the node under the finger at
  // that moment, not to the one pressed.
  rt.touchMove({120, 10});
  rt.touchUp({120, 10});
  rt.turn(rt.now());
  EXPECT_EQ(log, (std::vector<std::string>{"stage.begin", "a.press", "stage.end", "b.release", "stage.release"}));

  log.clear();  // released on empty stage: only the stage-wide events
  rt.touchDown({10, 10});
  // No move is sent first, so the release must use its own position rather than the last one
  // known.
  rt.touchUp({400, 400});
  rt.turn(rt.now());
  EXPECT_EQ(log, (std::vector<std::string>{"stage.begin", "a.press", "stage.end", "stage.release"}));
}

TEST_F(InputWorld, RegisteringTwiceKeepsOneAndHandlersMayRemoveThemselvesAndOthers) {
  auto& a = add(rt.stage(), box("a", 0, 0, 50, 50));
  int first = 0, second = 0, third = 0;
  HandlerKey k1{this, "first"}, k2{this, "second"}, k3{this, "third"};
  // This handler changes the list while the tap is going through it: the third must not be called
  // any more, the second still must. It also reads its captures after removing itself, so the
  // running function has to outlive its removal.
  a.on(EventType::Tap, k1, [&](rt::Event&) { ++first; a.off(EventType::Tap, k1); a.off(EventType::Tap, k3); });
  a.on(EventType::Tap, k1, [&](rt::Event&) { first += 100; });  // ignored: already there
  a.on(EventType::Tap, k2, [&](rt::Event&) { ++second; });
  a.on(EventType::Tap, k3, [&](rt::Event&) { ++third; });
  tap({5, 5});
  tap({5, 5});
  // Had the second registration joined or replaced the first, this count would include a hundred.
  EXPECT_EQ(first, 1);   // removed itself after the first tap
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, 0);   // removed by an earlier handler of the same tap
  // The same name from another owner is another handler.
  int other = 0;
  int owner2 = 0;
  a.on(EventType::Tap, HandlerKey{&owner2, "second"}, [&](rt::Event&) { ++other; });
  tap({5, 5});
  EXPECT_EQ(second, 3);
  EXPECT_EQ(other, 1);
}

TEST_F(InputWorld, AHandlerMayDestroyTheNodeItRunsOn) {
  auto& a = add(rt.stage(), box("a", 0, 0, 50, 50));
  bool later = false;
  // The tree owns the box, since add moved the pointer in, so this removes the node in the middle
  // of the dispatch. The tap must still bubble to the stage, and "a" may not be used afterwards.
  a.on(EventType::Tap, HandlerKey{this, "gone"}, [&](rt::Event&) { rt.stage().removeChild(&a); });
  rt.stage().on(EventType::Tap, HandlerKey{this, "later"}, [&](rt::Event&) { later = true; });
  tap({5, 5});
  EXPECT_EQ(rt.stage().numChildren(), 0);
  EXPECT_TRUE(later);
}

TEST_F(InputWorld, GuardedHandlersGoWithTheirOwner) {
  auto owner = box("owner", 0, 0, 10, 10);
  int calls = 0;
  // The last argument ties the handler to the owner's life. It must not keep the owner alive, or
  // the reset below would free nothing and the second tap would count too.
  rt.stage().on(EventType::TouchBegin, HandlerKey{owner.get(), "h"}, [&](rt::Event&) { ++calls; }, owner);
  tap({1, 1});
  owner.reset();
  tap({1, 1});
  EXPECT_EQ(calls, 1);
}

TEST_F(InputWorld, DragKeepsTheOffsetAndStaysInsideItsRectangle) {
  auto& track = add(rt.stage(), std::make_shared<rt::Node>("track"));
  track.setPosition(100, 50);
  auto& knob = add(track, box("knob", 20, 0, 10, 10));
  rt.touchDown({125, 55});  // 5 right of the knob's origin, 5 below
  rt.turn(rt.now());
  rt.input().startDrag(knob, false, rt::Rect{0, 0, 80, 0});
  struct Case { Point to; double x, y; };
  // The limits are in the track's coordinates. Touch x 145 less the offset 5 and the track's 100
  // gives 40; 300 gives 195, held at 80; 50 gives -55, held at 0. The last case shows that the
  // offset survives the clamping: 160 gives 55. y has no room, so it stays 0.
  for (Case c : {Case{{145, 55}, 40, 0}, Case{{145, 90}, 40, 0}, Case{{300, 55}, 80, 0}, Case{{50, 55}, 0, 0},
                 Case{{160, 55}, 55, 0}}) {
    rt.touchMove(c.to);
    rt.turn(rt.now());
    EXPECT_DOUBLE_EQ(knob.x(), c.x) << c.to.x << "," << c.to.y;
    EXPECT_DOUBLE_EQ(knob.y(), c.y);
  }
  rt.input().stopDrag();
  // Were the drag still on, this move would put the knob at 0.
  rt.touchMove({100, 100});
  rt.turn(rt.now());
  EXPECT_DOUBLE_EQ(knob.x(), 55);
}

TEST_F(InputWorld, BoundsOverlapTestIsInStageCoordinates) {
  auto& left = add(rt.stage(), std::make_shared<rt::Node>("left"));
  left.setScaleX(2);
  auto& a = add(left, box("a", 0, 0, 30, 10));  // 0..60 on the stage
  auto& b = add(rt.stage(), box("b", 55, 5, 10, 10));
  auto& c = add(rt.stage(), box("c", 60, 0, 10, 10));  // touches a's edge only
  // On the stage, a and b share x 55 to 60 and y 5 to 10. Without the parent's scale a would end
  // at 30 and miss b.
  EXPECT_TRUE(a.hitTestObject(b));
  EXPECT_FALSE(a.hitTestObject(c));
}

TEST_F(InputWorld, AButtonShowsPressedWhileTheTouchIsDown) {
  auto& button = add(rt.stage(), std::make_shared<rt::Node>("button"));
  button.setButtonMode(true);
  auto pic = box("", 0, 0, 40, 20);
  pic->setInteractive(false);
  add(button, pic);
  rt.touchDown({10, 10});
  rt.turn(rt.now());
  EXPECT_TRUE(button.pressed());
  rt.touchMove({300, 300});
  // The finger is no longer over the button, but the release must still end its pressed state, or
  // it would look held down for good.
  rt.touchUp({300, 300});  // let go elsewhere
  rt.turn(rt.now());
  EXPECT_FALSE(button.pressed());
}
