// The three stages of close-up "f33" and the tile swap board: selecting and
// swapping pieces, the pixel-exact order test, and leaving a swap half done.
#include <gtest/gtest.h>

#include <string>

#include "puzzles/boards_scene.h"
#include "puzzles/tile_swap_board.h"

using fixture::PuzzleWorld;
using puzzles::TileSwapBoard;

namespace {

// Plays the close-up as a player would: building a Chest sets the lock flag and enters the view,
// then a test taps pieces by path, lets time run with settle() and reads places, glow, sounds and
// flags. The flags in room::store() pick the stage on entry, so Check6 has to be set before
// enter(). Pieces are looked up by path at each call, which is how the helpers find the new board
// after leave() and enter().
struct Chest : PuzzleWorld {
  explicit Chest(bool lockOpen = true) : PuzzleWorld("ChestStages") {
    room::store().Check6 = lockOpen;
    enter();
  }
  static std::string board() { return "stages.swapHolder.swapBoard"; }
  static std::string piece(int k) { return board() + ".m" + std::to_string(k); }
  TileSwapBoard& swapBoard() { return behaviour<TileSwapBoard>(board()); }
  rt::Node& pieceNode(int k) { return *node(piece(k)); }
  void swap(int a, int b) {
    tap(piece(a));
    tap(piece(b));
    // A swap ends 501 ms after the second tap, so 520 leaves it finished and the board ready for
    // another pair.
    settle(520);
  }
};

}  // namespace

TEST(TileSwap, EachVisitShowsTheStageTheFlagsGiveIt) {
  {
    Chest w(false);
    EXPECT_EQ(w.host()->currentFrame(), 1);
    EXPECT_EQ(w.clip("stages")->currentFrame(), 1);
    EXPECT_NE(w.node("stages.clrLock"), nullptr) << "the colour-wheel lock first";
  }
  {
    Chest w;
    EXPECT_EQ(w.clip("stages")->currentFrame(), 2) << "with the lock open, straight to the board";
    for (int k = 1; k <= 12; ++k) {
      rt::Point p = fixture::slotPlace(fixture::startSlotOf(k));
      EXPECT_EQ(w.pieceNode(k).x(), p.x) << "m" << k;
      EXPECT_EQ(w.pieceNode(k).y(), p.y) << "m" << k;
    }
  }
  {
    Chest w;
    // The flag changes while the board is already showing, so the view is left and entered again
    // to choose its stage from it.
    room::store().Check7 = true;
    w.leave();
    w.enter();
    EXPECT_EQ(w.host()->currentFrame(), 2) << "board done: the box";
    EXPECT_NE(w.node("pieceBox"), nullptr);
  }
}

TEST(TileSwap, TwoTapsSwapTwoPiecesAndTheSelectionCannotBeCancelled) {
  Chest w;
  rt::Node& m5 = w.pieceNode(5);
  rt::Node& m9 = w.pieceNode(9);
  rt::Node& board = *w.node(Chest::board());
  // Places and child indices are copied before the first tap, since selecting raises a piece to
  // the top and the swap moves both.
  const rt::Point p5{m5.x(), m5.y()}, p9{m9.x(), m9.y()};
  const int i5 = board.childIndex(&m5), i9 = board.childIndex(&m9);

  w.tap(Chest::piece(5));
  ASSERT_TRUE(m5.glow());
  EXPECT_EQ(m5.glow()->color, 0xFF6600u);
  EXPECT_EQ(board.childIndex(&m5), board.numChildren() - 1);
  w.tap(Chest::piece(5));
  EXPECT_EQ(w.room().count("fix"), 2) << "a second tap only sounds";
  EXPECT_TRUE(m5.glow()) << "and the piece stays selected";
  w.settle(1000);
  EXPECT_EQ(m5.x(), p5.x) << "nothing moves on one selection";

  w.tap(Chest::piece(9));
  w.settle(250);
  EXPECT_NE(m5.y(), p5.y) << "both on their way";
  // This tap falls 250 ms into the 501 ms swap. The count stays at 3, from the taps on 5, 5 and 9.
  w.tap(Chest::piece(1));
  EXPECT_EQ(w.room().count("fix"), 3) << "taps during a swap are ignored, sound and all";
  w.settle(260);
  EXPECT_EQ((rt::Point{m5.x(), m5.y()}), p9);
  EXPECT_EQ((rt::Point{m9.x(), m9.y()}), p5);
  EXPECT_FALSE(m5.glow() || m9.glow());
  EXPECT_EQ(board.childIndex(&m5), i5);
  EXPECT_EQ(board.childIndex(&m9), i9);
  EXPECT_FALSE(w.room().locked);
}

TEST(TileSwap, EveryPieceOnItsOwnMarkerOpensTheBox) {
  Chest w;
  // Pieces 1 and 2 start on each other's place, as do 3 and 4, so 8 of 12 are home; the two swaps
  // make it 10, then 12.
  EXPECT_EQ(w.swapBoard().piecesHome(), 8);
  w.swap(1, 2);
  EXPECT_EQ(w.swapBoard().piecesHome(), 10);
  EXPECT_FALSE(room::store().Check7);
  w.tap(Chest::piece(3));
  w.tap(Chest::piece(4));
  w.settle(500);
  EXPECT_FALSE(room::store().Check7) << "the order is tested when the swap ends, at 501 ms";
  w.settle(1);
  EXPECT_TRUE(room::store().Check7);
  EXPECT_EQ(w.host()->currentFrame(), 2) << "the outer host shows the box";
  EXPECT_EQ(w.room().count("correct"), 0) << "no sound of its own";
  EXPECT_FALSE(w.room().locked);
}

TEST(TileSwap, APieceIsHomeWhenItCoversOnePixelOfItsMarker) {
  struct Case {
    double dx, dy;  // the piece's offset from its slot (markers are 4 × 4 in the middle)
    bool home;
  };
  const Case cases[] = {{0, 0, true}, {48, 0, true}, {51, 0, true}, {52, 0, false}, {0, -37, true}, {0, -38, false},
                        {-52, 38, false}};
  for (const Case& c : cases) {
    Chest w;
    // Piece 7 starts at home, so moving it off its marker lowers the count from 8 to 7.
    rt::Point slot = fixture::slotPlace(7);
    w.pieceNode(7).setPosition(slot.x + c.dx, slot.y + c.dy);
    EXPECT_EQ(w.swapBoard().piecesHome(), c.home ? 8 : 7) << c.dx << ", " << c.dy;
  }
}

TEST(TileSwap, LeavingWithASwapHalfDoneDiscardsIt) {
  Chest w;
  w.tap(Chest::piece(1));
  w.tap(Chest::piece(2));
  w.settle(200);
  w.leave();
  // The swap had 301 ms left, so 600 ms would expose one that still finished after the view was
  // left.
  w.settle(600);
  w.enter();
  for (int k = 1; k <= 2; ++k) {
    rt::Point p = fixture::slotPlace(fixture::startSlotOf(k));
    EXPECT_EQ((rt::Point{w.pieceNode(k).x(), w.pieceNode(k).y()}), p) << "m" << k << " back on its starting place";
    EXPECT_FALSE(w.pieceNode(k).glow());
  }
  EXPECT_FALSE(room::store().Check7);
  w.swap(1, 2);
  w.swap(3, 4);
  EXPECT_TRUE(room::store().Check7) << "and the fresh board plays on";
}
