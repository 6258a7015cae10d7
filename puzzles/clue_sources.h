#pragma once
// Where the player learns what the locks wait for: the clue sheets and the
// scroll that reveal their clue once laid into their window, the two colour
// papers that tell theirs once complete, and the six-button panel.

#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "room/my_var.h"

namespace puzzles {

// A picture laid into its window that reveals a clue: frame 1 rests (or shows
// "end" once laid in), the reveal runs from frame 2 under the input lock, and
// its last frame sets the clue flag.
struct ClueSheet {
  std::string_view cls;
  std::string_view window;    // the inspection window's view
  std::string_view instance;  // window clip.slot
  bool room::MyVar::*placed;
  int frames;                 // the last one, "end", sets the clue
  bool room::MyVar::*clue;
};
const std::vector<ClueSheet>& clueSheets();

// A paper window whose frame 2, the complete paper, sets its clue flag.
struct CluePaper {
  std::string_view cls;
  std::string_view instance;
  bool room::MyVar::*complete;  // the group flag of its two halves
  bool room::MyVar::*clue;
};
const std::vector<CluePaper>& cluePapers();

class ClueSheetClip : public rt::Behaviour {
 public:
  explicit ClueSheetClip(const ClueSheet& row) : row_(&row) {}
  void attached() override;

 private:
  const ClueSheet* row_;
};

class CluePaperClip : public rt::Behaviour {
 public:
  explicit CluePaperClip(const CluePaper& row) : row_(&row) {}
  void attached() override;

 private:
  const CluePaper* row_;
};

// The six-button panel of view "f40": every tap presses its button and sets its
// flag; buttons 2, 3 and 5, in any order and over any visits, set `clrclkClue`.
class ButtonPanel : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol202_773";
  void attached() override;

 private:
  void setUp();
  void press(int n);
  void showLamp();
};

void bindClueSources(rt::Behaviours& b);

}  // namespace puzzles
