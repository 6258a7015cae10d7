#include "chain.h"

#include <stdexcept>
#include <string>

#include "room/my_var.h"

namespace puzzles {

const std::vector<ChainStep>& chain() {
  static const std::vector<ChainStep> steps = {
      {1, {}, {}, "f4", "take the star", {"star1_Taken"}, {"Star1"}, {}},
      {2, {}, {}, "f5", "take the star", {"star2_Taken"}, {"Star2"}, {}},
      {3, {}, {}, "f12", "take the egg", {"egg1_Taken"}, {"Egg1"}, {}},
      {4, {}, {}, "f13", "take the egg", {"egg2_Taken"}, {"Egg2"}, {}},
      {5, {}, {}, "f14", "take the box", {"box1_Taken"}, {"Box1"}, {}},
      {6, {}, {}, "f16", "take the eye", {"eye2_Taken"}, {"Eye2"}, {}},
      {7, {}, {}, "f19", "take the box", {"box2_Taken"}, {"Box2"}, {}},
      {8, {}, {}, "f28", "take the box", {"box3_Taken"}, {"Box3"}, {}},
      {9, {}, {}, "f9", "open the door, take both", {"key2_Door", "key2_Taken", "hand1_Taken"}, {"Key2", "Hand1"}, {}},
      {10, {}, {}, "f26", "open the drawer, take the card", {"card3_Door", "card3_Taken"}, {"Card3"}, {}},
      {11, {}, {}, "f35", "open the chest, take the dog", {"dog1_Door", "dog1_Taken"}, {"Dog1"}, {}},
      {12, {}, {}, "f11", "move the cover, take the colour piece", {"Move1", "clrPiece1_Taken"}, {"ClrPiece1"}, {}},
      {13, {}, {}, "f36", "look at the still life", {"rndClue"}, {}, {}},
      {14, {}, {}, "f40", "press buttons 2, 3 and 5", {"Clk2", "Clk3", "Clk5", "clrclkClue"}, {}, {}},
      {15, {}, {}, "f31", "pair the tiles, take the paper", {"Check5", "clrPaper2_Door", "clrPaper2_Taken"},
       {"ClrPaper2"}, {}},
      {16, {"Star1", "Star2"}, {}, "f6", "place both stars, take the clue",
       {"star1_Hitted", "star2_Hitted", "stars", "clue1_Door", "clue1_Taken"}, {"Clue1"}, {"Star1", "Star2"}},
      {17, {"Clue1"}, {}, "f7", "lay the clue into its window", {"clue1_Hitted", "numClue"}, {}, {}},
      {18, {}, {"numClue"}, "f8", "set the counter machine, take both",
       {"Check1", "numPuzz_Door", "key1_Taken", "black1_Taken"}, {"Key1", "Black1"}, {"Clue1"}},
      {19, {"Key2"}, {}, "f10", "place the key, take the plate", {"key2_Hitted", "black2_Door", "black2_Taken"},
       {"Black2"}, {"Key2"}},
      {20, {"Key1"}, {}, "f30", "place the key, take the paper", {"key1_Hitted", "clrPaper1_Door", "clrPaper1_Taken"},
       {"ClrPaper1"}, {"Key1"}},
      {21, {"Black1", "Black2"}, {"Move1"}, "f11", "place both plates, take the eagle",
       {"black1_Hitted", "black2_Hitted", "blacks", "eagle1_Door", "eagle1_Taken"}, {"Eagle1"}, {"Black1", "Black2"}},
      {22, {"Box1", "Egg1", "Egg2"}, {}, "f15", "lay the box in, then both eggs, take the eye",
       {"box1_Hitted", "egg1_Hitted", "egg2_Hitted", "eggs", "eye1_Taken"}, {"Eye1"}, {"Box1", "Egg1", "Egg2"}},
      {23, {"Eye1", "Eye2"}, {}, "f17", "place both eyes, take the clue",
       {"eye1_Hitted", "eye2_Hitted", "eyes", "clue2_Door", "clue2_Taken"}, {"Clue2"}, {"Eye1", "Eye2"}},
      {24, {"Clue2"}, {}, "f18", "lay the clue into its window", {"clue2_Hitted", "directionClue"}, {}, {}},
      {25, {"Box2"}, {"directionClue"}, "f20", "lay the box in, set the four dials, take the hand",
       {"box2_Hitted", "Check2", "hand2_Taken"}, {"Hand2"}, {"Clue2", "Box2"}},
      {26, {"Hand1", "Hand2"}, {}, "f21", "place both hands, take both",
       {"hand1_Hitted", "hand2_Hitted", "hands", "hand_Door", "eagle2_Taken", "clrPiece2_Taken"},
       {"Eagle2", "ClrPiece2"}, {"Hand1", "Hand2"}},
      {27, {"Eagle1", "Eagle2"}, {}, "f22", "place both eagles, take the key icon",
       {"eagle1_Hitted", "eagle2_Hitted", "eagles", "eagle_Door", "keyIcon1_Taken"}, {"KeyIcon1"},
       {"Eagle1", "Eagle2"}},
      {28, {"ClrPiece1", "ClrPiece2"}, {}, "f23", "lay both colour pieces into the paper",
       {"clrPiece1_Hitted", "clrPiece2_Hitted", "clrPieces", "clkClue", "inv2"}, {"ClrPpr"},
       {"ClrPiece1", "ClrPiece2"}},
      {29, {}, {"clkClue"}, "f24", "set the five wheels, take the card", {"Check3", "card1_Door", "card1_Taken"},
       {"Card1"}, {"ClrPpr"}},
      {30, {}, {"Check3"}, "f24", "set the five dials, take the card", {"Check4", "card2_Door", "card2_Taken"},
       {"Card2"}, {}},
      {31, {"Card1", "Card2", "Card3"}, {}, "f27", "lay the three cards in, turn each",
       {"card1_Hitted", "card2_Hitted", "card3_Hitted", "cards", "seven1", "seven2", "seven3", "inv"}, {"Crds"},
       {"Card1", "Card2", "Card3"}},
      {32, {"Box3"}, {"seven1", "seven2", "seven3"}, "f29", "lay the box in, type 7, 7, 7, take the key icon",
       {"box3_Hitted", "txtEntr1", "keyIcon2_Taken"}, {"KeyIcon2"}, {"Crds", "Box3"}},
      {33, {"ClrPaper1", "ClrPaper2"}, {}, "f32", "lay both colour papers in",
       {"clrPaper1_Hitted", "clrPaper2_Hitted", "clrPapers", "clrClue", "inv1"}, {"Clrs"},
       {"ClrPaper1", "ClrPaper2"}},
      {34, {}, {"clrClue"}, "f33", "set the four colour wheels", {"Check6"}, {}, {"Clrs"}},
      {35, {}, {"Check6"}, "f33", "put the twelve pieces in order, take the piece",
       {"Check7", "piece1_Door", "piece1_Taken"}, {"Piece1"}, {}},
      {36, {}, {"rndClue"}, "f37", "set the four wheels, take the dog", {"Check9", "dog2_Door", "dog2_Taken"},
       {"Dog2"}, {}},
      {37, {"Dog1", "Dog2"}, {}, "f38", "place both dogs, take the scroll",
       {"dog1_Hitted", "dog2_Hitted", "dogs", "scroll_Door", "scroll_Taken"}, {"Scroll"}, {"Dog1", "Dog2"}},
      {38, {"Scroll"}, {}, "f39", "lay the scroll into its window", {"scroll_Hitted", "scrollClue"}, {}, {}},
      {39, {}, {"clrclkClue", "scrollClue"}, "f41", "set the three wheels, take the piece",
       {"Check10", "piece2_Door", "piece2_Taken"}, {"Piece2"}, {"Scroll"}},
      {40, {"Piece1", "Piece2"}, {}, "f42", "place both pieces, take the key icon",
       {"piece1_Hitted", "piece2_Hitted", "pieces", "keyIcon3_Door", "keyIcon3_Taken"}, {"KeyIcon3"},
       {"Piece1", "Piece2"}},
      {41, {"KeyIcon1", "KeyIcon2", "KeyIcon3"}, {}, "f43", "place the three key icons; the exit door opens",
       {"keyIcon1_Hitted", "keyIcon2_Hitted", "keyIcon3_Hitted", "keyIcons"}, {},
       {"KeyIcon1", "KeyIcon2", "KeyIcon3"}},
  };
  return steps;
}

namespace {
bool isSet(const room::MyVar& store, std::string_view name) {
  if (const bool* f = store.flag(name)) return *f;
  if (const int* d = store.door(name)) return *d != 0;
  throw std::invalid_argument("the store has no field named " + std::string(name));
}
}  // namespace

bool done(const ChainStep& step, const room::MyVar& store) {
  for (std::string_view f : step.sets)
    if (!isSet(store, f)) return false;
  return true;
}

bool fieldsMet(const ChainStep& step, const room::MyVar& store) {
  for (std::string_view f : step.needFields)
    if (!isSet(store, f)) return false;
  return true;
}

}  // namespace puzzles
