/*
 * Holds the item rules as three tables, with the store's flags named by pointers to members.
 * Drag::bstartdrag looks in windowRows for a window to open, and Drag::bstopdrag looks in dropRows
 * for a target and sets the row's `placed` flag. Those same flags are the members that groupChecks
 * lists for each group. Each table is built on the first call and handed out by reference.
 */
#include "drop_table.h"

#include <stdexcept>

namespace room {

namespace {
// Fixed answers for the rows whose window rule depends on no flag.
bool always(const MyVar&) { return true; }
bool never(const MyVar&) { return false; }
// Keeps the pointer to the flag, not its value, so the rule reads the store afresh at each press.
auto when(bool MyVar::*f) {
  return [f](const MyVar& s) { return s.*f; };
}
// True while not one of the flags is set, and for an empty list. As the rule for Card1 to Card3 it
// lets a press open f27 until the first card is placed; after that, a press on a remaining card
// starts a drag instead.
auto noneOf(std::vector<bool MyVar::*> flags) {
  return [flags](const MyVar& s) {
    for (auto f : flags)
      if (s.*f) return false;
    return true;
  };
}
}  // namespace

const std::vector<WindowRow>& windowRows() {
  using M = MyVar;
  // Each item name stands in a single row, so the order of rows does not matter. The hideItem
  // flags belong to items that stay in the bar after being placed, such as Clue1: once it lies in
  // f7, opening f7 again hides its copy in the bar.
  static const std::vector<WindowRow> rows = {
      {{"Clue1"}, "f7", always, when(&M::clue1_Hitted)},
      {{"Box1"}, "f15", always, when(&M::box1_Hitted)},
      {{"Clue2"}, "f18", always, when(&M::clue2_Hitted)},
      {{"Box2"}, "f20", always, when(&M::box2_Hitted)},
      {{"ClrPiece1", "ClrPiece2"}, "f23", noneOf({&M::clrPiece1_Hitted, &M::clrPiece2_Hitted}), never},
      {{"ClrPpr"}, "f23", always, always},
      {{"Card1", "Card2", "Card3"}, "f27", noneOf({&M::card1_Hitted, &M::card2_Hitted, &M::card3_Hitted}), never},
      {{"Crds"}, "f27", always, always},
      {{"Box3"}, "f29", always, when(&M::box3_Hitted)},
      {{"ClrPaper1", "ClrPaper2"}, "f32", noneOf({&M::clrPaper1_Hitted, &M::clrPaper2_Hitted}), never},
      {{"Clrs"}, "f32", always, always},
      {{"Scroll"}, "f39", always, when(&M::scroll_Hitted)},
  };
  return rows;
}

const std::vector<DropRow>& dropRows() {
  using M = MyVar;
  // An item has one row, hence one view and one target where it can be placed. The frame number
  // separates stages of the same target: b1Win takes Box1 on frame 1 and the eggs on frame 2. Rows
  // with false for leavesBar keep the item in the bar, where a later press can reopen its window.
  static const std::vector<DropRow> rows = {
      {"f6", "starDoor", 1, "Star1", "starDoor", true, &M::star1_Hitted, "starDoor.s1"},
      {"f6", "starDoor", 1, "Star2", "starDoor", true, &M::star2_Hitted, "starDoor.s2"},
      {"f7", "c1Win", 1, "Clue1", "c1Win.c1Hit", false, &M::clue1_Hitted, "c1Win.c1"},
      {"f10", "key2Door", 1, "Key2", "key2Door", true, &M::key2_Hitted, "key2Door.k1"},
      {"f11", "mDoor", 2, "Black1", "mDoor.mHit", true, &M::black1_Hitted, "mDoor.b1"},
      {"f11", "mDoor", 2, "Black2", "mDoor.mHit", true, &M::black2_Hitted, "mDoor.b2"},
      {"f15", "b1Win", 1, "Box1", "b1Win.b1Hit", false, &M::box1_Hitted, "b1Win.b1"},
      {"f15", "b1Win", 2, "Egg1", "b1Win.box1", true, &M::egg1_Hitted, "b1Win.box1.e1"},
      {"f15", "b1Win", 2, "Egg2", "b1Win.box1", true, &M::egg2_Hitted, "b1Win.box1.e2"},
      {"f17", "eyeDoor", 1, "Eye1", "eyeDoor.eyeHit", true, &M::eye1_Hitted, "eyeDoor.ey1"},
      {"f17", "eyeDoor", 1, "Eye2", "eyeDoor.eyeHit", true, &M::eye2_Hitted, "eyeDoor.ey2"},
      {"f18", "c2Win", 1, "Clue2", "c2Win.c2Hit", false, &M::clue2_Hitted, "c2Win.c2"},
      {"f20", "b2Win", 1, "Box2", "b2Win.b2Hit", false, &M::box2_Hitted, "b2Win.b2"},
      {"f21", "handDoor", 1, "Hand1", "handDoor", true, &M::hand1_Hitted, "handDoor.h1"},
      {"f21", "handDoor", 1, "Hand2", "handDoor", true, &M::hand2_Hitted, "handDoor.h2"},
      {"f22", "eagleDoor", 1, "Eagle1", "eagleDoor", true, &M::eagle1_Hitted, "eagleDoor.e1"},
      {"f22", "eagleDoor", 1, "Eagle2", "eagleDoor", true, &M::eagle2_Hitted, "eagleDoor.e2"},
      {"f23", "n1Win", 1, "ClrPiece1", "n1Win.n1Hit", true, &M::clrPiece1_Hitted, "n1Win.c1"},
      {"f23", "n1Win", 1, "ClrPiece2", "n1Win.n1Hit", true, &M::clrPiece2_Hitted, "n1Win.c2"},
      {"f27", "crWin", 1, "Card1", "crWin.crHit", true, &M::card1_Hitted, "crWin.c1"},
      {"f27", "crWin", 1, "Card2", "crWin.crHit", true, &M::card2_Hitted, "crWin.c2"},
      {"f27", "crWin", 1, "Card3", "crWin.crHit", true, &M::card3_Hitted, "crWin.c3"},
      {"f29", "b3Win", 1, "Box3", "b3Win.b3Hit", false, &M::box3_Hitted, "b3Win.b3"},
      {"f30", "key1Door", 1, "Key1", "key1Door", true, &M::key1_Hitted, "key1Door.k1"},
      {"f32", "cpWin", 1, "ClrPaper1", "cpWin.cpHit", true, &M::clrPaper1_Hitted, "cpWin.c1"},
      {"f32", "cpWin", 1, "ClrPaper2", "cpWin.cpHit", true, &M::clrPaper2_Hitted, "cpWin.c2"},
      {"f38", "dogDoor", 1, "Dog1", "dogDoor", true, &M::dog1_Hitted, "dogDoor.d1"},
      {"f38", "dogDoor", 1, "Dog2", "dogDoor", true, &M::dog2_Hitted, "dogDoor.d2"},
      {"f39", "sWin", 1, "Scroll", "sWin.sHit", false, &M::scroll_Hitted, "sWin.s1"},
      {"f42", "pieceDoor", 1, "Piece1", "pieceDoor", true, &M::piece1_Hitted, "pieceDoor.p1"},
      {"f42", "pieceDoor", 1, "Piece2", "pieceDoor", true, &M::piece2_Hitted, "pieceDoor.p2"},
      {"f43", "kDoor", 1, "KeyIcon1", "kDoor.kHit", true, &M::keyIcon1_Hitted, "kDoor.k1"},
      {"f43", "kDoor", 1, "KeyIcon2", "kDoor.kHit", true, &M::keyIcon2_Hitted, "kDoor.k2"},
      {"f43", "kDoor", 1, "KeyIcon3", "kDoor.kHit", true, &M::keyIcon3_Hitted, "kDoor.k3"},
  };
  return rows;
}

const std::vector<GroupCheck>& groupChecks() {
  using M = MyVar;
  using T = GroupCheck::Then;
  using G = Group;
  // The clip to move need not be the drop target: the blacks are dropped on mDoor, but mDoor.box
  // plays. Items placed singly, such as Key1, have no row.
  static const std::vector<GroupCheck> checks = {
      {G::stars, "starCheck", {&M::star1_Hitted, &M::star2_Hitted}, &M::stars, T::StopAt2, "starDoor"},
      {G::blacks, "blackCheck", {&M::black1_Hitted, &M::black2_Hitted}, &M::blacks, T::PlayFrom2, "mDoor.box"},
      {G::eggs, "eggCheck", {&M::egg1_Hitted, &M::egg2_Hitted}, &M::eggs, T::PlayFrom2, "b1Win.box1"},
      {G::eyes, "eyeCheck", {&M::eye1_Hitted, &M::eye2_Hitted}, &M::eyes, T::PlayFrom2, "eyeDoor"},
      {G::hands, "handCheck", {&M::hand1_Hitted, &M::hand2_Hitted}, &M::hands, T::PlayFrom2, "handDoor"},
      {G::eagles, "eagleCheck", {&M::eagle1_Hitted, &M::eagle2_Hitted}, &M::eagles, T::PlayFrom2, "eagleDoor"},
      {G::clrPieces, "clrPieceCheck", {&M::clrPiece1_Hitted, &M::clrPiece2_Hitted}, &M::clrPieces, T::PlayFrom2, "n1Win"},
      {G::cards, "cardCheck", {&M::card1_Hitted, &M::card2_Hitted, &M::card3_Hitted}, &M::cards, T::StopAt2, "crWin"},
      {G::clrPapers, "clrPaperCheck", {&M::clrPaper1_Hitted, &M::clrPaper2_Hitted}, &M::clrPapers, T::StopAt2, "cpWin"},
      {G::dogs, "DogCheck", {&M::dog1_Hitted, &M::dog2_Hitted}, &M::dogs, T::PlayFrom2, "dogDoor"},
      {G::pieces, "pieceCheck", {&M::piece1_Hitted, &M::piece2_Hitted}, &M::pieces, T::PlayFrom2, "pieceDoor"},
      {G::keyIcons, "keyIconCheck", {&M::keyIcon1_Hitted, &M::keyIcon2_Hitted, &M::keyIcon3_Hitted}, &M::keyIcons, T::ShowMain, ""},
  };
  return checks;
}

// Every Group value has a row here; one added without a row throws at its first lookup, not at
// compile time.
const GroupCheck& groupCheck(Group g) {
  for (const GroupCheck& c : groupChecks())
    if (c.group == g) return c;
  throw std::invalid_argument("no combination check for this group");
}

}  // namespace room
