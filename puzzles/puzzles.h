#pragma once
// The room's puzzles as the app binds them: the locks and their wheels and
// dials, the counter machine, the tile boards, the cards and the code box, the
// box prizes, the movable cover and the exit door's finale.

#include "core/behaviour.h"

namespace puzzles {

// Binds every puzzle's behaviour to its art classes.
void bind(rt::Behaviours& b);

}  // namespace puzzles
