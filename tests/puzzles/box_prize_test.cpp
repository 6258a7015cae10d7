// The three boxes' prizes, and the egg box that opens on its two eggs.
#include <gtest/gtest.h>

#include "puzzles/box_prize.h"
#include "puzzles/puzzles_scene.h"

using fixture::PuzzleRoomWorld;

namespace {

room::MyVar& store() { return room::store(); }

// Box 3's code box as far as its prize goes: open once the code was entered.
class TestCodeBox : public rt::Behaviour {
 public:
  // A box whose code is already entered skips its opening: frame 1 reads txtEntr1 and jumps to
  // "end", otherwise the box rests there closed.
  void attached() override {
    frame(1, [this] {
      clip().stop();
      if (store().txtEntr1) clip().gotoAndStop("end");
    });
    // The prize is looked up by the clip's own class name, so the name bound in PrizeWorld must be
    // one that boxPrize knows.
    puzzles::openingFrames(*this, puzzles::boxPrize(clip().className()));
  }
};

struct PrizeWorld : PuzzleRoomWorld {
  PrizeWorld() { rt.behaviours().bind<TestCodeBox>("Symbol12copy10_674"); }
};

// The box laid into its window and opened.
void openBox(const puzzles::BoxPrize& p) {
  using M = room::MyVar;
  // Pointers to members let one row name both store flags of a box: for Box2 the loop sets
  // box2_Hitted and Check2. An item that matches no row changes nothing.
  struct Open { const char* item; bool M::*placed; bool M::*opened; };
  for (Open o : {Open{"Box1", &M::box1_Hitted, &M::eggs}, Open{"Box2", &M::box2_Hitted, &M::Check2},
                 Open{"Box3", &M::box3_Hitted, &M::txtEntr1}})
    if (p.boxItem == o.item) store().*o.placed = store().*o.opened = true;
}

std::string boxPath(const puzzles::BoxPrize& p) { return fixture::placeOf(p.boxClass).path; }

}  // namespace

TEST(BoxPrizes, TakingThePrizeAddsItRemovesTheBoxAndClosesTheWindowToWhereItWasOpened) {
  for (const puzzles::BoxPrize& p : puzzles::boxPrizes()) {
    SCOPED_TRACE(std::string(p.boxItem));
    PrizeWorld w;
    openBox(p);
    // Star1 is a bystander: it must keep its place in the bar while the box beside it gives way to
    // the prize.
    w.collect("Star1");
    w.collect(p.boxItem);
    w.room().showView("f21");
    w.press(p.boxItem);
    ASSERT_EQ(w.view(), p.window);
    ASSERT_EQ(w.clipIn(boxPath(p))->currentLabel(), "end");

    // Closed before the prize is taken, the box stays in the bar; inspected
    // again, the open box still holds it.
    w.tapIn("closebtn");
    EXPECT_EQ(w.view(), "f21");
    EXPECT_EQ(w.room().bar().barNames(), (std::vector<std::string>{"Star1", std::string(p.boxItem)}));
    w.press(p.boxItem);
    ASSERT_EQ(w.view(), p.window);

    const std::string prizePath = boxPath(p) + "." + std::string(p.prize);
    rt::Node& prize = *w.in(prizePath);
    const double x = prize.x(), y = prize.y();
    size_t before = w.sound->plays.size();
    w.tapIn(prizePath);
    EXPECT_TRUE(w.played("collect", before));
    EXPECT_TRUE(store().*p.taken) << "the flag is set at the tap";
    ASSERT_TRUE(prize.glow());
    EXPECT_EQ(prize.glow()->blurX, p.glowBlur);
    EXPECT_EQ(prize.glow()->color, 0xFFFFFFu);
    EXPECT_EQ(prize.parent()->childAt(prize.parent()->numChildren() - 1), &prize) << "on top of the box";
    EXPECT_TRUE(w.locked());
    // The two waits bracket the end: 450 ms after the tap the window still stands and the room is
    // locked, by 850 ms both must be over.
    w.settle(450);
    EXPECT_EQ(prize.x(), x) << "it holds still";
    EXPECT_EQ(prize.y(), y);
    EXPECT_EQ(prize.scaleX(), 1);
    EXPECT_EQ(w.view(), p.window) << "still glowing, then fading";
    EXPECT_TRUE(w.locked());
    w.settle(400);
    EXPECT_FALSE(w.locked());
    EXPECT_EQ(w.view(), "f21") << "straight back to the view the window came from";
    EXPECT_EQ(w.room().bar().barNames(), (std::vector<std::string>{"Star1", std::string(p.prizeItem)}));
    EXPECT_TRUE(w.room().item(p.prizeItem)->visible());
    EXPECT_FALSE(w.room().item(p.boxItem)->visible());
  }
}

TEST(BoxPrizes, TheEggBoxOpensOnItsSecondEggAndOffersTheEyeOnce) {
  PuzzleRoomWorld w;
  // Placed but without the eggs flag, so the box stands in its window still closed.
  store().box1_Hitted = true;
  w.collect("Egg1");
  w.collect("Egg2");
  w.collect("Box1");
  w.room().showView("f1");
  w.press("Box1");
  ASSERT_EQ(w.view(), "f15");
  rt::Clip& box = *w.clipIn("b1Win.box1");
  EXPECT_EQ(box.currentFrame(), 1);
  rt::Point at = w.centre(box);
  w.drag("Egg1", at);
  w.settle(300);
  EXPECT_EQ(box.currentFrame(), 1) << "one egg opens nothing";
  w.drag("Egg2", at);
  // Waits at most 50 × 10 = 500 ms for the opening to start. If the second egg was not accepted,
  // the assertion on eggs ends the test before the next loop, which has no guard of its own.
  for (int guard = 0; box.currentFrame() < 2 && guard < 50; ++guard) w.settle(10);
  ASSERT_TRUE(store().eggs);
  // The lock is checked at each 10 ms step up to frame 14; its release is looked for only after a
  // further 100 ms.
  while (box.currentFrame() < 15) {
    EXPECT_TRUE(w.locked()) << "frame " << box.currentFrame();
    w.settle(10);
  }
  w.settle(100);
  EXPECT_FALSE(w.locked());
  EXPECT_EQ(box.currentLabel(), "end");
  // The eye takes one tap: the second finds no handler (and the room locked).
  w.tapIn("b1Win.box1.eye1");
  size_t collects = 0;
  for (const auto& s : w.sound->plays) collects += s.id == "collect";
  // Dispatched straight to the node, past the touch handling that a locked room would stop, so
  // only a missing handler can keep the count of "collect" unchanged.
  rt::Event tap(rt::EventType::Tap);
  w.in("b1Win.box1.eye1")->dispatch(tap);
  size_t after = 0;
  for (const auto& s : w.sound->plays) after += s.id == "collect";
  EXPECT_EQ(after, collects);
  w.settle(900);
  EXPECT_EQ(w.view(), "f1");
  EXPECT_EQ(w.room().bar().barNames(), (std::vector<std::string>{"Eye1"}));
}

TEST(BoxPrizes, AnOpenBoxShownAgainOffersNoPrizeOnceTaken) {
  PuzzleRoomWorld w;
  // All three flags are set before the view is entered, so the box is met already open and already
  // emptied.
  store().box2_Hitted = store().Check2 = store().hand2_Taken = true;
  w.enter("f20");
  EXPECT_EQ(w.clipIn("b2Win.dialLock")->currentLabel(), "end");
  size_t before = w.sound->plays.size();
  rt::Event tap(rt::EventType::Tap);
  w.in("b2Win.dialLock.hand2")->dispatch(tap);
  EXPECT_FALSE(w.played("collect", before));
}
