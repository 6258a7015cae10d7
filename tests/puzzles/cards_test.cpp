// The card frame of the Cards window: laid in, then turned one by one to their
// sevens, for good.
#include <gtest/gtest.h>

#include <string>

#include "puzzles/boards_scene.h"
#include "puzzles/cards.h"

using fixture::PuzzleWorld;

namespace {

struct Cards : PuzzleWorld {
  Cards() : PuzzleWorld(std::string(puzzles::CardFrame::kClass)) {}
  // The path below the host: flip(2) gives "a2.aa2", the flip clip inside the second window card.
  static std::string flip(int s) { return "a" + std::to_string(s) + ".aa" + std::to_string(s); }
  bool seven(int s) { return room::store().flag(room::Family::Seven, s); }
};

}  // namespace

TEST(Cards, TheFrameShowsTheCardsOnceAllThreeAreLaidIn) {
  Cards w;
  w.enter();
  EXPECT_EQ(w.host()->currentFrame(), 1);
  // The art holds the cards on frame 2 only, so on frame 1 the path finds nothing.
  EXPECT_EQ(w.node(Cards::flip(1)), nullptr);
  room::store().cards = true;
  w.leave();
  w.enter();
  EXPECT_EQ(w.host()->currentFrame(), 2);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(w.clip(Cards::flip(s))->currentFrame(), 1) << "face down";
}

TEST(Cards, ATapTurnsACardOverWhileTheRoomWaits) {
  Cards w;
  room::store().cards = true;
  w.enter();
  rt::Clip& card = *w.clip(Cards::flip(2));
  w.tap(Cards::flip(2));
  EXPECT_EQ(w.room().sounds, std::vector<std::string>{"swap"});
  EXPECT_TRUE(w.seven(2));
  EXPECT_FALSE(w.seven(1) || w.seven(3));
  EXPECT_EQ(card.currentFrame(), 2);
  EXPECT_TRUE(w.room().locked) << "the turn holds the room's input";
  // Steps of one thirtieth of a second: the lock must hold through frame 8 and be gone at frame 9,
  // one frame before the card comes to rest on 10.
  while (card.currentFrame() < 9) {
    EXPECT_TRUE(w.room().locked) << "frame " << card.currentFrame();
    w.settle(1000.0 / 30);
  }
  EXPECT_FALSE(w.room().locked);
  w.settle(200);
  EXPECT_EQ(card.currentFrame(), 10);
  EXPECT_EQ(card.currentLabel(), "end");
  EXPECT_FALSE(card.isPlaying());

  w.tap(Cards::flip(2));
  EXPECT_EQ(w.room().sounds.size(), 1u) << "a turned card takes no tap";
  w.tap(Cards::flip(3));
  EXPECT_EQ(w.room().count("swap"), 2) << "the others still turn";
}

TEST(Cards, TurnedCardsStayTurnedOnEveryVisit) {
  Cards w;
  room::store().cards = true;
  // Set before the view is entered, so card 1 must come up on its last frame without a tap.
  room::store().seven1 = true;
  w.enter();
  EXPECT_EQ(w.clip(Cards::flip(1))->currentFrame(), 10);
  EXPECT_EQ(w.clip(Cards::flip(2))->currentFrame(), 1);
  w.tap(Cards::flip(1));
  EXPECT_TRUE(w.room().sounds.empty());

  for (int s : {2, 3}) {
    w.tap(Cards::flip(s));
    // Lets one turn end before the next tap, since a locked room takes no mouse input: nine frames
    // at a thirtieth of a second are 300 ms.
    w.settle(400);
  }
  w.leave();
  w.enter();
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(w.clip(Cards::flip(s))->currentFrame(), 10) << "card " << s << " shows its seven";
    w.tap(Cards::flip(s));
  }
  // The room outlives the host, so its sounds span both visits: one "swap" each for cards 2 and 3,
  // none for card 1.
  EXPECT_EQ(w.room().count("swap"), 2) << "and none takes a tap";
  EXPECT_FALSE(w.room().locked);
}
