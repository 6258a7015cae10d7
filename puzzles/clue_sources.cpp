/*
 * Records in the store what the player has learnt. Two kinds of picture clip set their clue flag
 * on reaching a given frame, and a button panel sets one after three particular buttons. Tables
 * tie each picture's class to its store fields, and binding hands every clip its row. Later
 * set-ups read the store, so a picture already laid in shows its final state at once.
 */
#include "clue_sources.h"

#include <string>

#include "room/room.h"

namespace puzzles {

const std::vector<ClueSheet>& clueSheets() {
  using M = room::MyVar;
  static const std::vector<ClueSheet> rows = {
      // class, window, instance, placed flag, frames, clue flag
      {"Symbol26_512", "f7", "c1Win.c1", &M::clue1_Hitted, 22, &M::numClue},
      {"Symbol79_591", "f18", "c2Win.c2", &M::clue2_Hitted, 15, &M::directionClue},
      {"Symbol21_770", "f39", "sWin.s1", &M::scroll_Hitted, 19, &M::scrollClue},
  };
  return rows;
}

const std::vector<CluePaper>& cluePapers() {
  using M = room::MyVar;
  static const std::vector<CluePaper> rows = {
      // class, instance, complete with, clue flag
      {"Symbol98_615", "n1Win", &M::clrPieces, &M::clkClue},
      {"Symbol98copy2_705", "cpWin", &M::clrPapers, &M::clrClue},
  };
  return rows;
}

void ClueSheetClip::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().*(row_->placed)) clip().gotoAndStop("end");
  });
  frame(2, [this] { owner<room::Room>().DisabledFunc(); });
  // With 22 frames, input is locked at frame 2 and freed at 21, just before the clue is set at 22.
  frame(row_->frames - 1, [this] { owner<room::Room>().EnabledFunc(); });
  frame(row_->frames, [this] {
    clip().stop();
    room::store().*(row_->clue) = true;
  });
}

void CluePaperClip::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().*(row_->complete)) clip().gotoAndStop(2);
  });
  frame(2, [this] {
    clip().stop();
    room::store().*(row_->clue) = true;
  });
}

void ButtonPanel::attached() {
  frame(1, [this] { setUp(); });
}

// The panel's lamp lights once the right buttons have been pressed, so a player
// who found them sees that the panel took them.
void ButtonPanel::showLamp() {
  if (rt::Clip* lamp = clipAt("lamp")) lamp->gotoAndStop(room::store().clrclkClue ? 2 : 1);
}

void ButtonPanel::setUp() {
  clip().stop();
  showLamp();
  for (int n = 1; n <= 6; ++n) {
    rt::Clip* button = clipAt("n" + std::to_string(n));
    if (!button) continue;
    // Buttons start at frame 1 on each set-up even if their flags are set; the lamp alone shows a
    // finished code.
    button->gotoAndStop(1);
    button->setButtonMode(true);
    onTap(*button, "n" + std::to_string(n) + "Fun", [this, n] { press(n); });
  }
}

void ButtonPanel::press(int n) {
  owner<room::Room>().playSound("fix");
  if (rt::Clip* button = clipAt("n" + std::to_string(n))) button->gotoAndStop(2);
  room::MyVar& s = room::store();
  s.flag(room::Family::Clk, n) = true;
  // Flags are never cleared here, so a wrong button does no harm: 5, 1, 3, 2 lights the lamp at
  // the 2.
  if (s.Clk2 && s.Clk3 && s.Clk5) s.clrclkClue = true;
  showLamp();
}

void bindClueSources(rt::Behaviours& b) {
  // Clips keep the row's address, which holds because the table is static and const.
  for (const ClueSheet& r : clueSheets())
    b.bind(std::string(r.cls), [&r] { return std::make_unique<ClueSheetClip>(r); });
  for (const CluePaper& r : cluePapers())
    b.bind(std::string(r.cls), [&r] { return std::make_unique<CluePaperClip>(r); });
  b.bind<ButtonPanel>(std::string(ButtonPanel::kClass));
}

}  // namespace puzzles
