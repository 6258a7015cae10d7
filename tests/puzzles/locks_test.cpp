// The wheel and dial locks: how each kind of wheel turns, each lock's targets
// and clue, what success does and shows, and what a later visit shows.
#include <gtest/gtest.h>

#include "puzzles/locks.h"
#include "puzzles/puzzles_scene.h"

using fixture::PuzzleRoomWorld;
using puzzles::LockRow;
using puzzles::Solved;
using puzzles::Wheel;

namespace {

room::MyVar& store() { return room::store(); }

std::string wheelPath(const LockRow& row, int k) { return std::string(fixture::placeOf(row.cls).path) + ".n" + std::to_string(k); }

// The lock in its view, with what it stands on and the item it uses up.
void prepare(PuzzleRoomWorld& w, const LockRow& row) {
  if (row.solved == Solved::OpenBox) store().box2_Hitted = true;
  if (!row.consumes.empty()) w.collect(row.consumes);
  w.enter(fixture::placeOf(row.cls).view);
}

Wheel& wheelOf(PuzzleRoomWorld& w, const LockRow& row, int k) {
  Wheel* wh = w.behaviourIn<Wheel>(wheelPath(row, k));
  if (!wh) throw std::runtime_error("no wheel " + wheelPath(row, k));
  return *wh;
}

// Taps a wheel until it shows `target`, letting each turn end (or stopping the
// moment the lock opens); the taps it took.
int setWheel(PuzzleRoomWorld& w, const LockRow& row, int k, std::string_view target) {
  int taps = 0;
  while (wheelOf(w, row, k).position() != target) {
    if (++taps > 12) throw std::runtime_error("wheel " + wheelPath(row, k) + " never shows " + std::string(target));
    w.tapIn(wheelPath(row, k));
    for (int t = 0; t < 25 && !(store().*row.flag); ++t) w.settle(10);
  }
  return taps;
}

void setAll(PuzzleRoomWorld& w, const LockRow& row) {
  for (int k = 1; k <= row.wheels; ++k) setWheel(w, row, k, row.targets[static_cast<size_t>(k - 1)]);
}

void giveClue(const LockRow& row) {
  for (auto f : row.clue) store().*f = true;
}

rt::Clip& lockClip(PuzzleRoomWorld& w, const LockRow& row) { return *w.clipIn(fixture::placeOf(row.cls).path); }

// What the solved state shows, once it has had time to settle.
void expectSolvedState(PuzzleRoomWorld& w, const LockRow& row) {
  SCOPED_TRACE(std::string(row.what));
  switch (row.solved) {
    case Solved::Frame2:
      EXPECT_EQ(lockClip(w, row).currentFrame(), 2);
      break;
    case Solved::Reveal:
      EXPECT_EQ(w.clipIn("stages")->currentFrame(), 2) << "the stage host shows the swap board";
      break;
    case Solved::OpenBox:
      EXPECT_EQ(lockClip(w, row).currentLabel(), "end");
      EXPECT_TRUE(w.in("b2Win.dialLock.hand2")) << "the prize lies in the open box";
      break;
    case Solved::Host:
      EXPECT_EQ(w.clipIn("dialHost")->currentFrame(), 2);
      EXPECT_TRUE(w.in("dialHost.cardBox2"));
      break;
  }
}

}  // namespace

TEST(Wheels, EachKindTurnsThroughItsRingAsItsLockTapsIt) {
  struct Case {
    const char* lock;
    std::vector<const char*> positions;  // after each tap of n1 from the start
  };
  const std::vector<Case> cases = {
      {"Symbol184_758", {"a2", "a3", "a4", "a5", "a6", "a7", "a1", "a2"}},         // seven stops, back to 1
      {"Symbol18copy4_720", {"a2", "a3", "a4", "a5", "a6", "a1", "a2"}},           // six stops
      {"Symbol112_624", {"a2", "a3", "a4", "a5", "a5", "a5"}},                    // "a5" holds
      {"Symbol12copy4_605", {"a2", "a3", "a4", "a1", "a2"}},                      // four turns
      {"Symbol14_639", {"a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a1", "a2"}},  // ten turns
  };
  for (const Case& c : cases) {
    const LockRow& row = puzzles::lockRow(c.lock);
    SCOPED_TRACE(std::string(row.what));
    PuzzleRoomWorld w;
    prepare(w, row);
    Wheel& n1 = wheelOf(w, row, 1);
    ASSERT_EQ(n1.position(), "a1");
    for (size_t i = 0; i < c.positions.size(); ++i) {
      size_t fixes = w.sound->plays.size();
      w.tapIn(wheelPath(row, 1));
      if (n1.kind().turn == puzzles::Turn::Named) {
        EXPECT_EQ(n1.position(), "b" + std::to_string(i % static_cast<size_t>(n1.kind().turns) + 1))
            << "tap " << i + 1 << " starts its turn";
      }
      w.settle(250);
      EXPECT_EQ(n1.position(), c.positions[i]) << "after tap " << i + 1;
      EXPECT_FALSE(n1.clip().isPlaying()) << "after tap " << i + 1;
      EXPECT_NE(n1.clip().currentFrame(), n1.kind().passThrough) << "the pass-through frame is never shown";
      EXPECT_TRUE(w.played("fix", fixes)) << "every tap clicks";
      EXPECT_FALSE(w.locked()) << "each turn gives the input lock back";
    }
  }
}

TEST(Wheels, ATurnAnimationTakesTheInputLockAndTapsDuringItAreLost) {
  const LockRow& row = puzzles::lockRow("Symbol112_624");
  PuzzleRoomWorld w;
  prepare(w, row);
  w.tapIn(wheelPath(row, 1));
  w.settle(40);  // frame 2 of the turn
  EXPECT_TRUE(w.locked());
  w.tapIn(wheelPath(row, 1));
  w.settle(300);
  EXPECT_EQ(wheelOf(w, row, 1).position(), "a2") << "the second tap did not reach the wheel";
  EXPECT_FALSE(w.locked());
}

TEST(Locks, EachOpensOnItsTargetsWithItsClueAndShowsItsSolvedState) {
  for (const LockRow& row : puzzles::lockRows()) {
    SCOPED_TRACE(std::string(row.what));
    PuzzleRoomWorld w;
    giveClue(row);
    prepare(w, row);
    size_t before = w.sound->plays.size();
    setAll(w, row);
    EXPECT_TRUE(store().*row.flag);
    EXPECT_TRUE(w.played("correct", before));
    if (!row.consumes.empty()) {
      EXPECT_FALSE(w.room().item(row.consumes)->visible());
      EXPECT_TRUE(w.room().bar().barNames().empty()) << row.consumes << " left the bar at once";
    }
    // The success holds the room still for 800 ms, then shows the solved state.
    EXPECT_TRUE(w.locked());
    EXPECT_EQ(lockClip(w, row).currentFrame(), 1);
    w.settle(760);
    EXPECT_TRUE(w.locked());
    EXPECT_EQ(lockClip(w, row).currentFrame(), 1);
    w.settle(60);
    if (row.solved == Solved::OpenBox) {
      EXPECT_TRUE(w.locked()) << "the box opens under the lock";
      w.settle(1000);
    }
    if (row.solved == Solved::Reveal) w.settle(400);
    EXPECT_FALSE(w.locked());
    expectSolvedState(w, row);
  }
}

TEST(Locks, TheRightCombinationBeforeItsClueDoesNothingUntilAWheelMovesAgain) {
  for (const LockRow& row : puzzles::lockRows()) {
    SCOPED_TRACE(std::string(row.what));
    PuzzleRoomWorld w;
    prepare(w, row);
    setAll(w, row);
    w.settle(1000);
    EXPECT_FALSE(store().*row.flag);
    EXPECT_FALSE(w.played("correct"));
    giveClue(row);
    w.settle(1000);
    EXPECT_FALSE(store().*row.flag) << "nothing compares until a wheel moves";
    Wheel& n1 = wheelOf(w, row, 1);
    if (n1.kind().turn == puzzles::Turn::Play) {
      // A turning wheel cannot come round again: the view is left and the lock set anew.
      w.enter(fixture::placeOf(row.cls).view);
      setAll(w, row);
    } else {
      const int ring = n1.kind().turn == puzzles::Turn::Named ? n1.kind().turns : n1.kind().frames - 1;
      for (int i = 0; i < ring; ++i) {
        w.tapIn(wheelPath(row, 1));
        w.settle(250);
      }
    }
    EXPECT_TRUE(store().*row.flag) << "once round and back on target";
  }
}

TEST(Locks, LeavingTheViewSetsEveryWheelBackToItsStart) {
  for (const LockRow& row : puzzles::lockRows()) {
    SCOPED_TRACE(std::string(row.what));
    PuzzleRoomWorld w;
    prepare(w, row);
    for (int k = 1; k <= row.wheels; ++k) {
      w.tapIn(wheelPath(row, k));
      w.settle(250);
    }
    w.enter(fixture::placeOf(row.cls).view);
    for (int k = 1; k <= row.wheels; ++k) {
      EXPECT_EQ(wheelOf(w, row, k).clip().currentFrame(), 1) << "n" << k;
      EXPECT_EQ(wheelOf(w, row, k).count, 0) << "n" << k;
    }
    w.tapIn(wheelPath(row, 1));
    w.settle(250);
    EXPECT_EQ(wheelOf(w, row, 1).position(), "a2") << "the first tap turns from the start again";
  }
}

TEST(Locks, ASolvedLockShowsItsSolvedStateOnEveryLaterVisit) {
  for (const LockRow& row : puzzles::lockRows()) {
    SCOPED_TRACE(std::string(row.what));
    PuzzleRoomWorld w;
    store().*row.flag = true;
    prepare(w, row);
    if (row.solved == Solved::Reveal) {
      // The stage host moves past the lock itself; the lock only stays shut.
      size_t before = w.sound->plays.size();
      w.tapIn(wheelPath(row, 1));
      EXPECT_FALSE(w.played("fix", before)) << "its wheels take no tap";
      continue;
    }
    EXPECT_FALSE(w.locked());
    expectSolvedState(w, row);
    w.enter(fixture::placeOf(row.cls).view);
    expectSolvedState(w, row);
  }
}

TEST(Locks, ADialComingHomeToItsFirstFrameComparesNothingThere) {
  const LockRow& row = puzzles::lockRow("Symbol12copy4_605");
  ASSERT_EQ(row.targets[3], "a1") << "n4's target is the frame it starts on";
  PuzzleRoomWorld w;
  giveClue(row);
  prepare(w, row);
  w.tapIn(wheelPath(row, 4));
  w.settle(250);
  for (int k = 1; k <= 3; ++k) setWheel(w, row, k, row.targets[static_cast<size_t>(k - 1)]);
  ASSERT_FALSE(store().Check2);
  // n4 comes home last, through its pass-through frame, which compares while
  // it still shows its last turn; frame 1 compares nothing.
  setWheel(w, row, 4, "a1");
  w.settle(1000);
  EXPECT_FALSE(store().Check2) << "every dial on target, and the lock still shut";
  // The next dial to come to rest on target opens it.
  for (int i = 0; i < 4; ++i) {
    w.tapIn(wheelPath(row, 1));
    w.settle(250);
  }
  EXPECT_TRUE(store().Check2);
}

TEST(Locks, TheDialBoardShowsItsLatchBarredUntilTheWheelsBesideItAreOpen) {
  const std::string latch = std::string(fixture::placeOf("Symbol14_639").path) + ".latch";
  PuzzleRoomWorld w;
  w.enter("f24");
  EXPECT_EQ(w.clipIn(latch)->currentFrame(), 1) << "barred while the five wheels are shut";
  store().Check3 = true;
  w.enter("f2");
  w.enter("f24");
  EXPECT_EQ(w.clipIn(latch)->currentFrame(), 2) << "free once they are open";
}
