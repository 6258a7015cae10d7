#pragma once
// The whole room as one chain of steps, from the first tap to the open exit
// door: what each step needs, where it is done, which fields of the store it
// sets and which items enter and leave the bar. Following the steps in order
// wins a fresh game; the playthrough test and the walkthrough's hints both read
// this one table.

#include <string_view>
#include <vector>

namespace room {
struct MyVar;
}

namespace puzzles {

struct ChainStep {
  int row;                                   // 1 to 41
  std::vector<std::string_view> needItems;   // in the bar before the step
  std::vector<std::string_view> needFields;  // set in the store before the step
  std::string_view view;                     // where it is done
  std::string_view does;                     // what the player does there
  std::vector<std::string_view> sets;        // flags set, door states no longer 0
  std::vector<std::string_view> gives;       // items that enter the bar
  std::vector<std::string_view> uses;        // items that leave the bar for good
};

const std::vector<ChainStep>& chain();

// Whether every field the step sets is set in the store (a door state counts
// once it is no longer 0). Throws std::invalid_argument for a name the store
// does not have.
bool done(const ChainStep& step, const room::MyVar& store);

// Whether the fields the step needs are set (items are the caller's to check).
bool fieldsMet(const ChainStep& step, const room::MyVar& store);

}  // namespace puzzles
