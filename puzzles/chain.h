#pragma once
// The whole room as one chain of steps, from the first tap to the open exit
// door: what each step needs, where it is done, which fields of the store it
// sets and which items enter and leave the bar, and the walkthrough's hint for
// it. Following the steps in order wins a fresh game; the playthrough test and
// the walkthrough's hints both read this one table.

#include <string>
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
  // The walkthrough's hint: the instance (a path below the room clip) on the
  // view that the step is done with, "" where the whole view is the point, and
  // after an "@" the frame its clip shows then where that is not its first
  // ("mDoor@2": the fire screen already moved aside); a sentence that says
  // where to go and what for; and the exact move.
  std::string_view spot;
  std::string_view hint;
  std::string_view move;
};

const std::vector<ChainStep>& chain();

// Whether every field the step sets is set in the store (a door state counts
// once it is no longer 0). Throws std::invalid_argument for a name the store
// does not have.
bool done(const ChainStep& step, const room::MyVar& store);

// Whether the fields the step needs are set (items are the caller's to check).
bool fieldsMet(const ChainStep& step, const room::MyVar& store);

// Whether the step can be done now: the fields it needs are set, and each item
// it needs is in the bar or already used up by this very step (an item counts
// as used once the step that gives it is done and it has left the bar).
bool canDo(const ChainStep& step, const room::MyVar& store, const std::vector<std::string>& bar);

// The next step: the first one not done that can be done now, or null once
// every step is done.
const ChainStep* nextStep(const room::MyVar& store, const std::vector<std::string>& bar);

}  // namespace puzzles
