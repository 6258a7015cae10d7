#include "puzzles.h"

#include "cards.h"
#include "tile_pairing_board.h"
#include "tile_swap_board.h"

namespace puzzles {

void bind(rt::Behaviours& b) {
  bindTilePairing(b);
  bindTileSwap(b);
  bindCards(b);
}

}  // namespace puzzles
