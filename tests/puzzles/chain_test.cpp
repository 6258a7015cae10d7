// The chain of the whole room as data: every name it uses exists, every step can
// be done with what the steps before it gave, and by the last one every item
// has been used up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "puzzles/chain.h"
#include "room/items.h"
#include "room/my_var.h"

namespace {

bool isItem(std::string_view name) {
  return std::find(room::kItemNames.begin(), room::kItemNames.end(), name) != room::kItemNames.end();
}

}  // namespace

TEST(Chain, NamesItsFieldsAndItemsAsTheStoreAndTheBarDo) {
  const room::MyVar store;
  int expectRow = 1;
  for (const auto& step : puzzles::chain()) {
    EXPECT_EQ(step.row, expectRow++);
    for (auto f : step.sets) EXPECT_TRUE(store.flag(f) || store.door(f)) << "row " << step.row << ": " << f;
    for (auto f : step.needFields) EXPECT_TRUE(store.flag(f)) << "row " << step.row << ": " << f;
    for (const auto* list : {&step.needItems, &step.gives, &step.uses})
      for (auto it : *list) EXPECT_TRUE(isItem(it)) << "row " << step.row << ": " << it;
  }
  EXPECT_EQ(expectRow, 42);
}

TEST(Chain, EveryStepNeedsOnlyWhatEarlierStepsGaveAndTheBarEndsEmpty) {
  std::multiset<std::string> bar;
  std::set<std::string> fields;
  std::map<std::string, int> given;
  for (const auto& step : puzzles::chain()) {
    for (auto it : step.needItems) EXPECT_TRUE(bar.count(std::string(it))) << "row " << step.row << " needs " << it;
    for (auto f : step.needFields) EXPECT_TRUE(fields.count(std::string(f))) << "row " << step.row << " needs " << f;
    for (auto it : step.uses) {
      auto at = bar.find(std::string(it));
      ASSERT_NE(at, bar.end()) << "row " << step.row << " uses " << it << ", which is not in the bar";
      bar.erase(at);
    }
    for (auto it : step.gives) {
      bar.insert(std::string(it));
      ++given[std::string(it)];
    }
    for (auto f : step.sets) fields.insert(std::string(f));
  }
  EXPECT_TRUE(bar.empty()) << "left in the bar at the end: " << bar.size();
  for (std::string_view it : room::kItemNames) EXPECT_EQ(given[std::string(it)], 1) << it << " enters the bar once";
}

TEST(Chain, AStepIsDoneWhenTheStoreHoldsWhatItSets) {
  room::MyVar store;
  const auto& step9 = puzzles::chain()[8];
  EXPECT_FALSE(puzzles::done(step9, store));
  store.key2_Door = 2;  // closed again still counts as opened
  store.key2_Taken = store.hand1_Taken = true;
  EXPECT_TRUE(puzzles::done(step9, store));
  const auto& step18 = puzzles::chain()[17];
  EXPECT_FALSE(puzzles::fieldsMet(step18, store));
  store.numClue = true;
  EXPECT_TRUE(puzzles::fieldsMet(step18, store));
}

namespace {

// The store and the bar once the steps have been done, as the playthrough
// leaves them: flags set, doors opened, items given and used.
struct Progress {
  room::MyVar store;
  std::vector<std::string> bar;
  void set(std::string_view field) {
    if (bool* f = store.flag(field)) *f = true;
    else if (int* d = store.door(field)) *d = 1;
  }
  void take(std::string_view item) { std::erase(bar, std::string(item)); }
  void play(const puzzles::ChainStep& s) {
    for (auto f : s.sets) set(f);
    for (auto it : s.uses) take(it);
    for (auto it : s.gives) bar.emplace_back(it);
  }
  int next() const {
    const puzzles::ChainStep* n = puzzles::nextStep(store, bar);
    return n ? n->row : 0;
  }
};

}  // namespace

TEST(Chain, EveryStepHasItsHintAndItsMoveWrittenOnceAndNamesItsSpot) {
  std::set<std::string_view> hints;
  for (const auto& step : puzzles::chain()) {
    SCOPED_TRACE("row " + std::to_string(step.row));
    for (std::string_view text : {step.hint, step.move}) {
      ASSERT_FALSE(text.empty());
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text.front()))) << text;
      EXPECT_EQ(text.back(), '.') << "one sentence: " << text;
      EXPECT_EQ(text.find(". "), std::string_view::npos) << "one sentence: " << text;
    }
    EXPECT_TRUE(hints.insert(step.hint).second) << "two steps with one hint: " << step.hint;
    // Only the still life is itself the point of its view.
    EXPECT_EQ(step.spot.empty(), step.row == 13) << step.spot;
  }
}

// Along the chain played in order (fresh, then after each step) the next step
// is always the one the playthrough does next, and none once the door is open.
TEST(Chain, TheNextStepAlongThePlaythroughIsTheOneItDoesNext) {
  Progress p;
  for (const auto& step : puzzles::chain()) {
    EXPECT_EQ(p.next(), step.row) << "before row " << step.row;
    p.play(step);
  }
  EXPECT_EQ(p.next(), 0) << "nothing is left to do in a finished game";
}

// Off the chain's order: steps half done and steps done early. The step named
// can always be done, and a step that cannot be done yet is never named.
TEST(Chain, TheNextStepCanAlwaysBeDoneWhateverOrderThePlayerTook) {
  const auto& c = puzzles::chain();
  auto row = [&](int r) -> const puzzles::ChainStep& { return c[static_cast<size_t>(r - 1)]; };
  struct Case {
    const char* what;
    int playedUpTo;  // rows 1 to this are done first
    std::function<void(Progress&)> change;
    int expect;
  };
  std::vector<Case> cases = {
      {"a later box taken first leaves the first star to take", 0, [&](Progress& p) { p.play(row(5)); }, 1},
      {"the cabinet open and its key taken, the hand still on its shelf", 8,
       [](Progress& p) {
         p.set("key2_Door");
         p.set("key2_Taken");
         p.bar.emplace_back("Key2");
       },
       9},
      {"one star placed of the two: the same step, half done", 15,
       [](Progress& p) {
         p.set("star1_Hitted");
         p.take("Star1");
       },
       16},
      {"the first plate placed while the second is still in the cupboard", 18,
       [](Progress& p) {
         p.set("black1_Hitted");
         p.take("Black1");
       },
       19},
      {"the colour wheels and the four wheels done early: the five wheels come first", 28,
       [&](Progress& p) {
         for (int r : {33, 34, 36}) p.play(row(r));
       },
       29},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Progress p;
    for (int r = 1; r <= k.playedUpTo; ++r) p.play(row(r));
    k.change(p);
    EXPECT_EQ(p.next(), k.expect);
    const puzzles::ChainStep* n = puzzles::nextStep(p.store, p.bar);
    ASSERT_TRUE(n);
    EXPECT_TRUE(puzzles::canDo(*n, p.store, p.bar));
    EXPECT_FALSE(puzzles::done(*n, p.store));
  }
  // The dial board cannot be done before the five-wheel lock is open.
  Progress p;
  for (int r = 1; r <= 28; ++r) p.play(row(r));
  EXPECT_FALSE(puzzles::canDo(row(30), p.store, p.bar));
}
