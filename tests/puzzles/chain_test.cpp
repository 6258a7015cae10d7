// The chain of the whole room as data: every name it uses exists, every step can
// be done with what the steps before it gave, and by the last one every item
// has been used up.
#include <gtest/gtest.h>

#include <algorithm>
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
