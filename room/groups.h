#pragma once
// The groups of items placed together, by their group flag in the store.

namespace room {

enum class Group { stars, blacks, eggs, eyes, hands, eagles, clrPieces, cards, clrPapers, dogs, pieces, keyIcons };

}  // namespace room
