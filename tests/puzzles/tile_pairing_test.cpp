// The tile pairing board: its table of pairs, exchanges and what they light,
// cancelling a selection, the solved board and leaving it half done.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "puzzles/tile_pairing_board.h"
#include "puzzles/boards_scene.h"

using fixture::PuzzleWorld;
using puzzles::kPairTiles;
using puzzles::TilePairingBoard;

namespace {

using Faces = std::array<int, kPairTiles>;

// Enters the scene on construction, so a test can tap at once. A tile number names a place on the
// board, while face(n) tells what that place shows now.
struct Board : PuzzleWorld {
  Board() : PuzzleWorld(std::string(puzzles::PairingHost::kClass)) { enter(); }
  TilePairingBoard& board() { return behaviour<TilePairingBoard>("tileBoard"); }
  std::string tile(int n) { return "tileBoard.d" + std::to_string(n); }
  Faces faces() {
    Faces f{};
    for (int n = 1; n <= kPairTiles; ++n) f[static_cast<size_t>(n - 1)] = board().face(n);
    return f;
  }
  // The pairs whose two tiles are lit, by name.
  std::set<std::string> lit() {
    std::set<std::string> out;
    for (const auto& p : puzzles::placePairs()) {
      bool a = clip(tile(p.first) + ".a")->currentFrame() == 2, b = clip(tile(p.second) + ".a")->currentFrame() == 2;
      // EXPECT rather than ASSERT: a fatal assertion returns without a value, which cannot compile
      // in a function that returns the set.
      EXPECT_EQ(a, b) << "the two tiles of pair " << p.name << " light together";
      if (a) out.insert(std::string(p.name));
    }
    return out;
  }
  // The 800 ms outlast the flight. The board ignores taps until the tiles land, so a shorter wait
  // could lose the first tap of the next exchange.
  void exchange(int a, int b) {
    tap(tile(a));
    tap(tile(b));
    settle(800);
  }
};

// Models an exchange without the board, on a copy. Tiles count from 1, so exchanging 2 and 5 swaps
// indexes 1 and 4.
Faces exchanged(Faces f, int a, int b) {
  std::swap(f[static_cast<size_t>(a - 1)], f[static_cast<size_t>(b - 1)]);
  return f;
}

}  // namespace

TEST(TilePairing, TheTableSolves512ArrangementsAndNoneInFewerThanFourExchanges) {
  Faces f{};
  // next_permutation stops after the last arrangement in sorted order, so only an ascending start
  // makes the count cover them all.
  std::iota(f.begin(), f.end(), 1);
  int solved = 0;
  do solved += puzzles::allPairsBelong(f);
  while (std::next_permutation(f.begin(), f.end()));
  EXPECT_EQ(solved, 512);

  // Every arrangement within three exchanges of the start is unsolved.
  std::vector<Faces> reach = {puzzles::kStartFaces};
  // Each layer is checked before the next is built from it. Repeats stay in, since the same
  // exchange made twice leads back, so ten tiles would give layers of 1, 45, 2025 and 91125.
  for (int depth = 0; depth <= 3; ++depth) {
    for (const Faces& r : reach) ASSERT_FALSE(puzzles::allPairsBelong(r)) << "solved after " << depth << " exchanges";
    std::vector<Faces> next;
    for (const Faces& r : reach)
      for (int a = 1; a <= kPairTiles; ++a)
        for (int b = a + 1; b <= kPairTiles; ++b) next.push_back(exchanged(r, a, b));
    reach = std::move(next);
  }
}

TEST(TilePairing, ExchangesLightThePairsWhoseFacesBelongTogether) {
  struct Step {
    int a, b;
    // The whole set expected after the step, not just what it adds, so a pair that wrongly stays
    // lit fails too.
    std::set<std::string> lit;
  };
  const std::vector<std::vector<Step>> games = {
      // Four exchanges that solve it: the last lights everything.
      {{1, 2, {"two"}},
       {4, 10, {"two", "three"}},
       {7, 9, {"two", "three", "four"}},
       {9, 10, {"one", "two", "three", "four", "five"}}},
      // A lit pair broken by a later exchange goes dark again.
      {{1, 2, {"two"}}, {2, 5, {}}, {5, 2, {"two"}}},
      // Either order of a pair's faces belongs together: 10 with 3, 5 with 1.
      {{1, 3, {"one"}}, {2, 5, {"one", "two"}}},
  };
  for (const auto& game : games) {
    Board w;
    EXPECT_EQ(w.faces(), puzzles::kStartFaces);
    EXPECT_TRUE(w.lit().empty()) << "the starting faces light nothing";
    // Carried along step by step beside the board: {2, 5} then {5, 2} gives back the earlier
    // faces, whichever tile is tapped first.
    Faces expect = puzzles::kStartFaces;
    for (const Step& s : game) {
      w.exchange(s.a, s.b);
      expect = exchanged(expect, s.a, s.b);
      EXPECT_EQ(w.faces(), expect) << "d" << s.a << " with d" << s.b;
      EXPECT_EQ(w.lit(), s.lit) << "after d" << s.a << " with d" << s.b;
    }
  }
}

// The clips fly but return to their own places, and only the faces change over: d3 and d4 start
// with 3 and 4 and end with 4 and 3.
TEST(TilePairing, AnExchangeFliesTheTilesAndLandsThemHomeWithSwappedFaces) {
  Board w;
  rt::Clip* d3 = w.clip(w.tile(3));
  rt::Clip* d4 = w.clip(w.tile(4));
  rt::Clip& board = *w.clip("tileBoard");
  const double x3 = d3->x(), y3 = d3->y(), r3 = d3->rotation(), x4 = d4->x();
  const int i3 = board.childIndex(d3), i4 = board.childIndex(d4);

  w.tap(w.tile(3));
  EXPECT_TRUE(d3->glow().has_value());
  EXPECT_EQ(board.childIndex(d3), board.numChildren() - 1) << "a tapped tile goes on top";
  w.tap(w.tile(4));
  // Each accepted tap plays one "fix", so the count shows whether a tap was taken: it stays 2 in
  // flight and reaches 3 after landing.
  EXPECT_EQ(w.room().count("fix"), 2);
  w.settle(350);
  EXPECT_GT(d3->x(), x3) << "on its way to d4's place";
  EXPECT_LT(d4->x(), x4);
  w.tap(w.tile(1));
  EXPECT_EQ(w.room().count("fix"), 2) << "the board takes no tap while the tiles fly";
  EXPECT_FALSE(w.room().locked) << "the rest of the room stays live";

  w.settle(400);
  EXPECT_EQ(d3->x(), x3);
  EXPECT_EQ(d3->y(), y3);
  EXPECT_EQ(d3->rotation(), r3);
  EXPECT_EQ(w.board().face(3), 4);
  EXPECT_EQ(w.board().face(4), 3);
  EXPECT_FALSE(d3->glow() || d4->glow());
  EXPECT_EQ(board.childIndex(d3), i3);
  EXPECT_EQ(board.childIndex(d4), i4);
  w.tap(w.tile(1));
  EXPECT_EQ(w.room().count("fix"), 3) << "taps reach the board again";
}

TEST(TilePairing, TappingTheSameTileTwiceCancelsTheSelection) {
  Board w;
  w.tap(w.tile(1));
  w.tap(w.tile(1));
  EXPECT_FALSE(w.clip(w.tile(1))->glow());
  // Time enough for an exchange to finish, had the second tap started one.
  w.settle(800);
  EXPECT_EQ(w.faces(), puzzles::kStartFaces) << "no exchange";
  w.exchange(2, 3);
  EXPECT_EQ(w.faces(), exchanged(puzzles::kStartFaces, 2, 3)) << "the next two taps exchange";
}

TEST(TilePairing, SolvedItHoldsTheRoomFor600MsThenShowsTheBox) {
  Board w;
  for (auto [a, b] : {std::pair{1, 2}, {4, 10}, {7, 9}})
    w.exchange(a, b);
  EXPECT_FALSE(room::store().Check5);
  // Tapped directly, as exchange() would wait 800 ms. At 720 ms the puzzle is solved but the host
  // still shows frame 1; another 600 ms takes it past the hold.
  w.tap(w.tile(9));
  w.tap(w.tile(10));
  w.settle(720);  // the tiles have landed
  EXPECT_TRUE(room::store().Check5);
  EXPECT_EQ(w.room().sounds.back(), "correct");
  EXPECT_EQ(w.lit().size(), 5u);
  EXPECT_TRUE(w.room().locked);
  EXPECT_EQ(w.host()->currentFrame(), 1);
  w.settle(600);
  EXPECT_FALSE(w.room().locked);
  EXPECT_EQ(w.host()->currentFrame(), 2);
  EXPECT_NE(w.node("paperBox"), nullptr);

  w.leave();
  w.enter();
  EXPECT_EQ(w.host()->currentFrame(), 2) << "a solved board shows its box on every visit";
}

TEST(TilePairing, TheSolvedBoardTakesNoMoreTaps) {
  Board w;
  for (auto [a, b] : {std::pair{1, 2}, {4, 10}, {7, 9}, {9, 10}}) {
    w.tap(w.tile(a));
    w.tap(w.tile(b));
    w.settle(720);
  }
  ASSERT_TRUE(room::store().Check5);
  // The hold still locks the room here, which could stop the tap by itself. With the lock lifted,
  // the board has to refuse it.
  w.room().EnabledFunc();  // even with the room's input back
  size_t sounds = w.room().sounds.size();
  w.tap(w.tile(3));
  EXPECT_EQ(w.room().sounds.size(), sounds);
}

TEST(TilePairing, LeavingDuringAnExchangeStartsAgainFromTheStartingFaces) {
  Board w;
  w.exchange(1, 2);
  w.tap(w.tile(5));
  w.tap(w.tile(6));
  // Leaves in mid-flight, as the tiles are still under way at 350 ms. The wait while away gives
  // any leftover timing a chance to act before the next visit.
  w.settle(300);
  w.leave();
  w.settle(800);
  w.enter();
  EXPECT_EQ(w.faces(), puzzles::kStartFaces);
  EXPECT_TRUE(w.lit().empty());
  w.exchange(5, 6);
  EXPECT_EQ(w.faces(), exchanged(puzzles::kStartFaces, 5, 6)) << "a fresh board with no selection left over";
}
