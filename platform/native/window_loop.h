#pragma once
// The window's main loop. Each pass: SDL's events become the game's; the game
// runs up to now and gets them (LoopDriver); a program playing in the
// player's place (options.drive) has its turn; the stage is drawn and
// presented only when the scene changed or the window needs it; and when
// nothing changed the loop sleeps in SDL until the runtime's next due time, the
// program's or an event, so an idle game costs next to nothing.

#include <chrono>
#include <optional>
#include <ostream>

#include "core/runtime.h"
#include "sdl_window.h"

namespace rt {

// Plays until the window is closed (returns 0), the game ends (its exit
// code) or options.quitAfterMs have passed (0). Records into `record` when
// given. A game that `started` before (while the window opened) has the time
// since on its clock at the first turn; else its clock starts with the loop.
// Throws GlError when the window's GL cannot run the renderer.
int runWindow(Runtime& runtime, SdlWindow& window, const WindowOptions& options, std::ostream* record = nullptr,
              std::optional<std::chrono::steady_clock::time_point> started = {});

}  // namespace rt
