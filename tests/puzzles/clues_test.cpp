// Where the locks' clues come from: the sheets and the scroll laid into their
// windows, the colour papers completed in theirs, and the six-button panel.
#include <gtest/gtest.h>

#include "puzzles/clue_sources.h"
#include "puzzles/puzzles_scene.h"

using fixture::PuzzleRoomWorld;

namespace {

// Clues here are flags in the shared store, and the tests check what sets them by playing the room
// as a player would. For a sheet or a colour paper, an item is collected and pressed in view "f2",
// which opens its window; it is then dragged onto the hit area, and the clip and the store are
// read as time is settled. The panel instead gathers its flags from taps in view "f40". Flags are
// reached through pointers to members, so one loop can serve several clues.
room::MyVar& store() { return room::store(); }

struct SheetCase {
  const char* cls;
  const char* item;
  const char* hit;
};

}  // namespace

TEST(Clues, ASheetLaidIntoItsWindowRevealsItsClueUnderTheInputLock) {
  const std::vector<SheetCase> cases = {
      {"Symbol26_512", "Clue1", "c1Win.c1Hit"},
      {"Symbol79_591", "Clue2", "c2Win.c2Hit"},
      {"Symbol21_770", "Scroll", "sWin.sHit"},
  };
  // The loop pairs both lists by index, so a sheet added to the table stops the test here until it
  // has a case; the class check below also pins the order.
  ASSERT_EQ(cases.size(), puzzles::clueSheets().size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const SheetCase& c = cases[i];
    const puzzles::ClueSheet& row = puzzles::clueSheets()[i];
    ASSERT_EQ(row.cls, c.cls);
    SCOPED_TRACE(c.cls);
    PuzzleRoomWorld w;
    w.collect(c.item);
    w.room().showView("f2");
    w.press(c.item);
    ASSERT_EQ(w.view(), row.window);
    rt::Clip& sheet = *w.clipIn(std::string(row.instance));
    EXPECT_EQ(sheet.currentFrame(), 1);
    w.drag(c.item, w.centre(*w.in(c.hit)));
    ASSERT_TRUE(store().*row.placed);
    // Frame by frame: the room held still until the frame before the last.
    for (int guard = 0; sheet.currentFrame() < row.frames - 1 && guard < 200; ++guard) {
      // The checks run before time moves, so the lock must already be held when the drag ends. The
      // guard allows 200 steps of 10 ms, 2 s in all; a sheet that stalls ends the loop and fails
      // the checks below.
      EXPECT_TRUE(w.locked()) << "frame " << sheet.currentFrame();
      EXPECT_FALSE(store().*row.clue);
      w.settle(10);
    }
    // The lock goes one frame before the end, while the clue is checked after a further 100 ms.
    EXPECT_FALSE(w.locked());
    w.settle(100);
    EXPECT_TRUE(store().*row.clue);
    EXPECT_EQ(sheet.currentLabel(), "end");
    // Inspected again, the sheet shows its clue at once.
    w.tapIn("closebtn");
    EXPECT_EQ(w.view(), "f2");
    w.press(c.item);
    EXPECT_EQ(w.clipIn(std::string(row.instance))->currentLabel(), "end");
    EXPECT_FALSE(w.locked());
  }
}

TEST(Clues, ASheetShownAtItsEndSetsItsClueEvenIfItsRevealWasCutShort) {
  for (const puzzles::ClueSheet& row : puzzles::clueSheets()) {
    SCOPED_TRACE(std::string(row.cls));
    PuzzleRoomWorld w;
    // Set placed but not clue: the state left when a reveal is interrupted. Entering the window
    // has to make up the missing flag.
    store().*row.placed = true;
    w.enter(row.window);
    EXPECT_EQ(w.clipIn(std::string(row.instance))->currentLabel(), "end");
    EXPECT_TRUE(store().*row.clue);
  }
}

TEST(Clues, APaperCompleteInItsWindowSetsItsClue) {
  struct Case {
    const char* window;
    const char* clip;
    const char* hit;
    const char* first;
    const char* second;
    bool room::MyVar::*complete;
    bool room::MyVar::*clue;
  };
  using M = room::MyVar;
  for (const Case& c : {Case{"f23", "n1Win", "n1Win.n1Hit", "ClrPiece1", "ClrPiece2", &M::clrPieces, &M::clkClue},
                        Case{"f32", "cpWin", "cpWin.cpHit", "ClrPaper1", "ClrPaper2", &M::clrPapers, &M::clrClue}}) {
    SCOPED_TRACE(c.window);
    PuzzleRoomWorld w;
    w.collect(c.first);
    w.collect(c.second);
    w.room().showView("f2");
    w.press(c.first);
    ASSERT_EQ(w.view(), c.window);
    rt::Point hit = w.centre(*w.in(c.hit));
    // Both halves are dropped on the same point. The first leaves the clip on frame 1, and the
    // second brings frame 2 and both flags.
    w.drag(c.first, hit);
    w.settle(300);
    EXPECT_EQ(w.clipIn(c.clip)->currentFrame(), 1);
    EXPECT_FALSE(store().*c.clue) << "half a paper tells nothing";
    w.drag(c.second, hit);
    w.settle(300);
    EXPECT_TRUE(store().*c.complete);
    EXPECT_EQ(w.clipIn(c.clip)->currentFrame(), 2);
    EXPECT_TRUE(store().*c.clue);
    // Inspected again later, the complete paper tells its clue again.
    store().*c.clue = false;
    // The complete flag is still set while the clue was just cleared by hand, so entering the
    // window has to derive the clue from the finished paper.
    w.enter(c.window);
    EXPECT_EQ(w.clipIn(c.clip)->currentFrame(), 2);
    EXPECT_TRUE(store().*c.clue);
  }
}

TEST(Clues, ThePanelSetsItsClueOnceButtonsTwoThreeAndFiveWereTapped) {
  struct Case {
    const char* what;
    // An inner list is one entry into "f40": {{2}, {6, 3}, {5}} enters three times and taps four
    // buttons.
    std::vector<std::vector<int>> visits;  // buttons tapped, visit by visit
    bool clue;
  };
  const std::vector<Case> cases = {
      {"2, 3, 5", {{2, 3, 5}}, true},
      {"any order, wrong buttons between", {{5, 1, 4, 3, 6, 2}}, true},
      {"over three visits", {{2}, {6, 3}, {5}}, true},
      {"twice the same button", {{2, 2, 3, 3}}, false},
      {"the wrong ones", {{1, 4, 6}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PuzzleRoomWorld w;
    for (const auto& visit : c.visits) {
      // Entering puts the buttons back up, but their flags stay in the store, which is how 2, 3
      // and 5 can add up over separate visits.
      w.enter("f40");
      for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(w.clipIn("buttonPanel.n" + std::to_string(n))->currentFrame(), 1) << "every button up on entry";
      for (int n : visit) {
        // Counting the sounds first keeps a "fix" from an earlier tap from passing for this one.
        size_t before = w.sound->plays.size();
        w.tapIn("buttonPanel.n" + std::to_string(n));
        EXPECT_TRUE(w.played("fix", before));
        EXPECT_EQ(w.clipIn("buttonPanel.n" + std::to_string(n))->currentFrame(), 2);
        // Wrong buttons set their flags too; they neither help nor spoil the clue, so 5, 1, 4, 3,
        // 6, 2 still counts.
        EXPECT_TRUE(store().flag(room::Family::Clk, n));
      }
    }
    EXPECT_EQ(store().clrclkClue, c.clue);
    EXPECT_EQ(w.clipIn("buttonPanel.lamp")->currentFrame(), c.clue ? 2 : 1) << "the lamp shows the panel took them";
    w.enter("f40");
    EXPECT_EQ(w.clipIn("buttonPanel.lamp")->currentFrame(), c.clue ? 2 : 1) << "and shows it again on the next visit";
  }
}
