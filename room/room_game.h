#pragma once
// The room as the app binds it: its behaviours by class name, a new game's
// store, and its part of the state file.

#include <nlohmann/json_fwd.hpp>

#include "core/behaviour.h"

namespace room {

class RoomClip;

void bind(rt::Behaviours& b);
// Play again: no drag, the clock at 0, every progress flag cleared.
void newGame();
// The room clip on the game screen, when the shell shows one.
RoomClip* roomOf(rt::Clip& appRoot);
// The store, and with a room on screen its view, bar, clock and inputLocked.
void addState(nlohmann::json& state, rt::Clip* appRoot);

}  // namespace room
