/*
 * Works out which step of the room comes next by comparing one fixed table with the store's fields
 * and the items in the bar. done reads a step's results, while fieldsMet and canDo read its needs;
 * nextStep walks the table with these and returns the first unfinished step that is possible. No
 * progress is kept here and the store is only read, so the checks can be called in any order.
 * Field names are looked up as text at run time, and item names must be spelt alike in the rows
 * and in the bar.
 */
#include "chain.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "room/my_var.h"

namespace puzzles {

// Built at the first call and unchanged afterwards, so the pointers that giver and nextStep return
// into it stay good. Row order matters: each need is met by an earlier row, as when row 12 sets
// Move1 for row 21, and nextStep prefers the earlier of two possible rows. Values are given by
// position and neighbouring lists share a type, so swapping needItems with needFields, or gives
// with uses, would still compile. An item should be given by one row only, because giver stops at
// the first match.
const std::vector<ChainStep>& chain() {
  static const std::vector<ChainStep> steps = {
      {1, {}, {}, "f4", "take the star", {"star1_Taken"}, {"Star1"}, {},
       "star1Pickup",
       "A star lies in the teal bowl on the side table.",
       "Tap the bowl, then tap the star to take it."},
      {2, {}, {}, "f5", "take the star", {"star2_Taken"}, {"Star2"}, {},
       "star2Pickup",
       "Another star lies on the sill of the barred window.",
       "Tap the sill, then tap the star to take it."},
      {3, {}, {}, "f12", "take the egg", {"egg1_Taken"}, {"Egg1"}, {},
       "egg1Pickup",
       "An egg waits in the straw of the birdcage.",
       "Tap the birdcage, then tap the egg to take it."},
      {4, {}, {}, "f13", "take the egg", {"egg2_Taken"}, {"Egg2"}, {},
       "egg2Pickup",
       "An egg sits in the nest in the fern by the door.",
       "Tap the nest, then tap the egg to take it."},
      {5, {}, {}, "f14", "take the box", {"box1_Taken"}, {"Box1"}, {},
       "box1Pickup",
       "An egg box stands on the desk under the window.",
       "Tap the egg box on the desk, then tap it to take it."},
      {6, {}, {}, "f16", "take the eye", {"eye2_Taken"}, {"Eye2"}, {},
       "eye2Pickup",
       "An eye lies in the brass dish on the mantelpiece.",
       "Tap the dish, then tap the eye to take it."},
      {7, {}, {}, "f19", "take the box", {"box2_Taken"}, {"Box2"}, {},
       "box2Pickup",
       "A steel box stands on the shelf by the door.",
       "Tap the shelf, then tap the steel box to take it."},
      {8, {}, {}, "f28", "take the box", {"box3_Taken"}, {"Box3"}, {},
       "box3Pickup",
       "A yellow box hides on the floor under the desk.",
       "Tap under the desk, then tap the box to take it."},
      {9, {}, {}, "f9", "open the door, take both", {"key2_Door", "key2_Taken", "hand1_Taken"}, {"Key2", "Hand1"}, {},
       "keyCabinet",
       "The key cabinet by the door is not locked.",
       "Tap the cabinet, tap its door, take the key and the hand."},
      {10, {}, {}, "f26", "open the drawer, take the card", {"card3_Door", "card3_Taken"}, {"Card3"}, {},
       "drawer",
       "The side table's drawer has something in it.",
       "Tap the drawer, tap it again to open it, take the card."},
      {11, {}, {}, "f35", "open the chest, take the dog", {"dog1_Door", "dog1_Taken"}, {"Dog1"}, {},
       "chest",
       "The chest on the floor opens with a tap.",
       "Tap the chest, tap its lid, then take the dog."},
      {12, {}, {}, "f11", "move the cover, take the colour piece", {"Move1", "clrPiece1_Taken"}, {"ClrPiece1"}, {},
       "mDoor.cover",
       "Something lies behind the fire screen.",
       "Tap the fire screen, tap it again, take the colour piece."},
      {13, {}, {}, "f36", "look at the still life", {"rndClue"}, {}, {},
       "",
       "The still life by the window is worth a long look.",
       "Tap the still life and count the flowers in each vase."},
      {14, {}, {}, "f40", "press buttons 2, 3 and 5", {"Clk2", "Clk3", "Clk5", "clrclkClue"}, {}, {},
       "buttonPanel",
       "The wall clock's hands tell the button panel's code.",
       "Tap the button panel, then press buttons 2, 3 and 5."},
      {15, {}, {}, "f31", "pair the tiles, take the paper", {"Check5", "clrPaper2_Door", "clrPaper2_Taken"},
       {"ClrPaper2"}, {},
       "tileHost",
       "The tile board by the window wants its pairs matched.",
       "Make a heart, a house, a mushroom, a fish and a pencil."},
      {16, {"Star1", "Star2"}, {}, "f6", "place both stars, take the clue",
       {"star1_Hitted", "star2_Hitted", "stars", "clue1_Door", "clue1_Taken"}, {"Clue1"}, {"Star1", "Star2"},
       "starDoor",
       "Two stars would fit the star panel on the secretary.",
       "Drag both stars onto the panel, then take the clue."},
      {17, {"Clue1"}, {}, "f7", "lay the clue into its window", {"clue1_Hitted", "numClue"}, {}, {},
       "c1Win.c1Hit",
       "The clue sheet shows more once it is laid in.",
       "Press the clue in the bag, drag it onto the cork."},
      {18, {}, {"numClue"}, "f8", "set the counter machine, take both",
       {"Check1", "numPuzz_Door", "key1_Taken", "black1_Taken"}, {"Key1", "Black1"}, {"Clue1"},
       "machineHost",
       "The clue's numbers set the counter machine.",
       "Set the counters to 4, 8, 6 and 10; take the key and plate."},
      {19, {"Key2"}, {}, "f10", "place the key, take the plate", {"key2_Hitted", "black2_Door", "black2_Taken"},
       {"Black2"}, {"Key2"},
       "key2Door.k1",
       "The cabinet's key fits the low cupboard.",
       "Drag the key onto the keyhole, then take the plate."},
      {20, {"Key1"}, {}, "f30", "place the key, take the paper", {"key1_Hitted", "clrPaper1_Door", "clrPaper1_Taken"},
       {"ClrPaper1"}, {"Key1"},
       "key1Door.k1",
       "The machine's key fits the wall safe by the door.",
       "Drag the key onto the keyhole, then take the paper."},
      {21, {"Black1", "Black2"}, {"Move1"}, "f11", "place both plates, take the eagle",
       {"black1_Hitted", "black2_Hitted", "blacks", "eagle1_Door", "eagle1_Taken"}, {"Eagle1"}, {"Black1", "Black2"},
       "mDoor@2",
       "Both black plates fit the iron fireback.",
       "Drag both plates onto the fireback, then take the eagle."},
      {22, {"Box1", "Egg1", "Egg2"}, {}, "f15", "lay the box in, then both eggs, take the eye",
       {"box1_Hitted", "egg1_Hitted", "egg2_Hitted", "eggs", "eye1_Taken"}, {"Eye1"}, {"Box1", "Egg1", "Egg2"},
       "b1Win.b1Hit",
       "The egg box has a hollow for each egg.",
       "Press the egg box in the bag, lay it in, add both eggs."},
      {23, {"Eye1", "Eye2"}, {}, "f17", "place both eyes, take the clue",
       {"eye1_Hitted", "eye2_Hitted", "eyes", "clue2_Door", "clue2_Taken"}, {"Clue2"}, {"Eye1", "Eye2"},
       "eyeDoor.eyeHit",
       "The owl cabinet is missing its eyes.",
       "Drag both eyes onto the owl, then take the clue."},
      {24, {"Clue2"}, {}, "f18", "lay the clue into its window", {"clue2_Hitted", "directionClue"}, {}, {},
       "c2Win.c2Hit",
       "The second clue sheet shows more once laid in.",
       "Press the clue in the bag, drag it onto the cork."},
      {25, {"Box2"}, {"directionClue"}, "f20", "lay the box in, set the four dials, take the hand",
       {"box2_Hitted", "Check2", "hand2_Taken"}, {"Hand2"}, {"Clue2", "Box2"},
       "b2Win.b2Hit",
       "The second clue's arrows set the steel box's knobs.",
       "Lay the box in; turn it down, right, left, up; take the hand."},
      {26, {"Hand1", "Hand2"}, {}, "f21", "place both hands, take both",
       {"hand1_Hitted", "hand2_Hitted", "hands", "hand_Door", "eagle2_Taken", "clrPiece2_Taken"},
       {"Eagle2", "ClrPiece2"}, {"Hand1", "Hand2"},
       "handDoor",
       "Both hands fit the hand panel under the window.",
       "Drag both hands onto the panel, then take both things."},
      {27, {"Eagle1", "Eagle2"}, {}, "f22", "place both eagles, take the key icon",
       {"eagle1_Hitted", "eagle2_Hitted", "eagles", "eagle_Door", "keyIcon1_Taken"}, {"KeyIcon1"},
       {"Eagle1", "Eagle2"},
       "eagleDoor",
       "Both eagles fit the doors of the secretary.",
       "Drag both eagles onto the doors, then take the key icon."},
      {28, {"ClrPiece1", "ClrPiece2"}, {}, "f23", "lay both colour pieces into the paper",
       {"clrPiece1_Hitted", "clrPiece2_Hitted", "clrPieces", "clkClue", "inv2"}, {"ClrPpr"},
       {"ClrPiece1", "ClrPiece2"},
       "n1Win.n1Hit",
       "The two colour pieces make one paper.",
       "Press a colour piece in the bag, lay both in, close it."},
      {29, {}, {"clkClue"}, "f24", "set the five wheels, take the card", {"Check3", "card1_Door", "card1_Taken"},
       {"Card1"}, {"ClrPpr"},
       "fiveWheels",
       "The paper's clock sets the five wheels.",
       "Set triangle, square, moon, moon, square; take the card."},
      {30, {}, {"Check3"}, "f24", "set the five dials, take the card", {"Check4", "card2_Door", "card2_Taken"},
       {"Card2"}, {},
       "dialHost",
       "The print of five dials sets the dial board.",
       "Turn the dials to marks 3, 7, 4, 10 and 8; take the card."},
      {31, {"Card1", "Card2", "Card3"}, {}, "f27", "lay the three cards in, turn each",
       {"card1_Hitted", "card2_Hitted", "card3_Hitted", "cards", "seven1", "seven2", "seven3", "inv"}, {"Crds"},
       {"Card1", "Card2", "Card3"},
       "crWin.crHit",
       "The three cards fit the card frame.",
       "Press a card in the bag, lay all three in, turn each."},
      {32, {"Box3"}, {"seven1", "seven2", "seven3"}, "f29", "lay the box in, type 7, 7, 7, take the key icon",
       {"box3_Hitted", "txtEntr1", "keyIcon2_Taken"}, {"KeyIcon2"}, {"Crds", "Box3"},
       "b3Win.b3Hit",
       "The three sevens open the yellow code box.",
       "Press the box in the bag, lay it in, type 7 7 7, take it."},
      {33, {"ClrPaper1", "ClrPaper2"}, {}, "f32", "lay both colour papers in",
       {"clrPaper1_Hitted", "clrPaper2_Hitted", "clrPapers", "clrClue", "inv1"}, {"Clrs"},
       {"ClrPaper1", "ClrPaper2"},
       "cpWin.cpHit",
       "The two colour papers make one picture.",
       "Press a paper in the bag, lay both halves in, close it."},
      {34, {}, {"clrClue"}, "f33", "set the four colour wheels", {"Check6"}, {}, {"Clrs"},
       "pieceChest.stages",
       "The colour paper sets the wheels of the table's box.",
       "Tap the box, set the wheels blue, green, orange, purple."},
      {35, {}, {"Check6"}, "f33", "put the twelve pieces in order, take the piece",
       {"Check7", "piece1_Door", "piece1_Taken"}, {"Piece1"}, {},
       "pieceChest.stages@2",
       "The box's ship picture is all jumbled up.",
       "Swap pieces till the ship is whole, then take the piece."},
      {36, {}, {"rndClue"}, "f37", "set the four wheels, take the dog", {"Check9", "dog2_Door", "dog2_Taken"},
       {"Dog2"}, {},
       "fourWheels",
       "The still life's flowers open the four-wheel safe.",
       "Set the wheels to 5, 2, 5 and 6, then take the dog."},
      {37, {"Dog1", "Dog2"}, {}, "f38", "place both dogs, take the scroll",
       {"dog1_Hitted", "dog2_Hitted", "dogs", "scroll_Door", "scroll_Taken"}, {"Scroll"}, {"Dog1", "Dog2"},
       "dogDoor",
       "Both dogs fit the kennel chest by the bookcase.",
       "Drag both dogs onto the kennel, then take the scroll."},
      {38, {"Scroll"}, {}, "f39", "lay the scroll into its window", {"scroll_Hitted", "scrollClue"}, {}, {},
       "sWin.sHit",
       "The scroll shows more once it is laid in.",
       "Press the scroll in the bag, drag it onto the cork."},
      {39, {}, {"clrclkClue", "scrollClue"}, "f41", "set the three wheels, take the piece",
       {"Check10", "piece2_Door", "piece2_Taken"}, {"Piece2"}, {"Scroll"},
       "threeWheels",
       "The scroll's numerals open the three-wheel chest.",
       "Set the wheels to VII, VI and II, then take the piece."},
      {40, {"Piece1", "Piece2"}, {}, "f42", "place both pieces, take the key icon",
       {"piece1_Hitted", "piece2_Hitted", "pieces", "keyIcon3_Door", "keyIcon3_Taken"}, {"KeyIcon3"},
       {"Piece1", "Piece2"},
       "pieceDoor",
       "Both jigsaw pieces fit the bookcase's compartment.",
       "Drag both pieces onto the door, then take the key icon."},
      {41, {"KeyIcon1", "KeyIcon2", "KeyIcon3"}, {}, "f43", "place the three key icons; the exit door opens",
       {"keyIcon1_Hitted", "keyIcon2_Hitted", "keyIcon3_Hitted", "keyIcons"}, {},
       {"KeyIcon1", "KeyIcon2", "KeyIcon3"},
       "kDoor.kHit",
       "The three key icons open the exit door.",
       "Drag all three key icons onto the lock of the exit door."},
  };
  return steps;
}

namespace {
// Lets one list of names cover both kinds of field: the name is tried as a flag first, then as a
// door. A flag that is found answers even when it is false, so the door lookup is reached only for
// names that are not flags.
bool isSet(const room::MyVar& store, std::string_view name) {
  if (const bool* f = store.flag(name)) return *f;
  // Any door state but 0 counts, so a door at 1 and one at 2 both read as set.
  if (const int* d = store.door(name)) return *d != 0;
  throw std::invalid_argument("the store has no field named " + std::string(name));
}
}  // namespace

// Looks at results only, not at how or in what order they came about. Row 9 sets key2_Door,
// key2_Taken and hand1_Taken: with the door open and the key taken but the hand left behind, it is
// still unfinished. The check stops at the first unset field, so a misspelt name later in the list
// throws only once the fields before it are set.
bool done(const ChainStep& step, const room::MyVar& store) {
  for (std::string_view f : step.sets)
    if (!isSet(store, f)) return false;
  return true;
}

// Tests single fields and not whole steps. Row 30 needs Check3, which is just the first of row
// 29's three results, so the five dials are open to the player as soon as the wheels are right,
// even if row 29's card has not been taken.
bool fieldsMet(const ChainStep& step, const room::MyVar& store) {
  for (std::string_view f : step.needFields)
    if (!isSet(store, f)) return false;
  // A step with no needed fields, such as row 1, arrives here without a lookup.
  return true;
}

namespace {
// The step whose doing puts the item into the bar.
const ChainStep* giver(std::string_view item) {
  // The search compares exact names through the gives lists. For Key1 it returns row 18, which
  // also gives Black1.
  for (const ChainStep& s : chain())
    if (std::find(s.gives.begin(), s.gives.end(), item) != s.gives.end()) return &s;
  // Null means that no row gives the item; canDo then treats an absent item as a need not met.
  return nullptr;
}
}  // namespace

// Also stays true while a step is half done. Row 16 needs two stars: with Star1 on the panel and
// Star2 in the bar, Star1 is excused because row 16 uses it and row 1 is done. With both placed
// and the clue not yet taken, both are excused, so the step can still be finished. A step already
// finished may pass as well, since its results are not looked at here; callers that want open
// steps must ask done too.
bool canDo(const ChainStep& step, const room::MyVar& store, const std::vector<std::string>& bar) {
  // Fields come first because no item can make up for a missing one: row 25 fails without
  // directionClue even with Box2 in the bar.
  if (!fieldsMet(step, store)) return false;
  // Only needItems is checked. Row 18 uses up Clue1 but does not list it as a need, so its absence
  // from the bar does not block that row.
  for (std::string_view item : step.needItems) {
    if (std::find(bar.begin(), bar.end(), item) != bar.end()) continue;
    // Not in the bar: met only if this step already used it (a star placed of
    // the two), which needs it to have been given first.
    const bool usedHere = std::find(step.uses.begin(), step.uses.end(), item) != step.uses.end();
    // The bar cannot tell an item that was spent from one that was never found, so the row that
    // gives it is asked instead.
    const ChainStep* from = giver(item);
    // All three conditions are needed. Row 17 needs Clue1 but does not use it up, so there a
    // missing clue is a plain failure. The null test must come before the pointer is followed.
    // done asks for the giver's whole step: a placed Key2 is excused in row 19 only when row 9's
    // hand has been taken too.
    if (!usedHere || !from || !done(*from, store)) return false;
  }
  return true;
}

// Table order decides between several possible steps. In a fresh game with an empty bar the answer
// is row 1. If the player takes the second star first, it is still row 1; once both stars are
// taken it is row 3, although row 16 is possible by then, because the egg stands earlier in the
// table. Finished rows are passed over wherever they stand, so playing out of order does no harm
// to the search.
const ChainStep* nextStep(const room::MyVar& store, const std::vector<std::string>& bar) {
  // The done test is what skips rows like 1, which have no needs and so pass canDo for the whole
  // game.
  for (const ChainStep& s : chain())
    if (!done(s, store) && canDo(s, store, bar)) return &s;
  // Reached when no unfinished step can be done with this store and bar, which includes the case
  // where every step is done; callers must be ready for null.
  return nullptr;
}

}  // namespace puzzles
