/*
 * Gathers the bind functions of the separate puzzle sources into one call, so a new kind of puzzle
 * needs its own line here to be bound with the rest.
 */
#include "puzzles.h"

#include "box_prize.h"
#include "cards.h"
#include "clue_sources.h"
#include "code_box.h"
#include "counter_machine.h"
#include "cover.h"
#include "exit_door.h"
#include "locks.h"
#include "tile_pairing_board.h"
#include "tile_swap_board.h"
#include "wheel.h"

namespace puzzles {

void bind(rt::Behaviours& b) {
  bindTilePairing(b);
  bindTileSwap(b);
  bindCards(b);
  bindCodeBox(b);
  bindWheels(b);
  bindLocks(b);
  bindCounterMachine(b);
  bindClueSources(b);
  bindBoxPrizes(b);
  bindCovers(b);
  bindExitDoor(b);
}

}  // namespace puzzles
