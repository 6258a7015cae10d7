#pragma once
// The 37 item clips of the bar `speedControl`, in the order of `invArray`
// (positions 1 to 37): the 34 objects of the store, named with a capital first
// letter, and the three holder items of the inspection windows.

#include <array>
#include <string_view>

namespace room {

inline constexpr std::array<std::string_view, 37> kItemNames = {
    "Star1",  "Star2",  "Clue1", "Key1",  "Black1", "Key2",     "Black2",   "Hand1",     "ClrPiece1", "Eagle1",
    "Egg1",   "Egg2",   "Box1",  "Eye1",  "Eye2",   "Clue2",    "Box2",     "Hand2",     "ClrPiece2", "Eagle2",
    "ClrPpr", "Card1",  "Card2", "Card3", "Crds",   "Box3",     "KeyIcon1", "KeyIcon2",  "ClrPaper1", "ClrPaper2",
    "Clrs",   "Piece1", "Dog1",  "Dog2",  "Scroll", "Piece2",   "KeyIcon3"};

// The holder items: they stand for a window's contents and have no object in the room.
inline constexpr std::array<std::string_view, 3> kHolderItems = {"ClrPpr", "Crds", "Clrs"};

}  // namespace room
