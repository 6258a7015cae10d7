#pragma once
// Playing in a window: what the app's main calls for its window mode.

#include <filesystem>
#include <functional>
#include <memory>

#include "core/runtime.h"
#include "sdl_window.h"

namespace rt {

// The game's part, called on a thread of its own while the window opens,
// with the runtime's stage at the size asked for and its services set
// (SDL2_mixer sound from the sound folder, libcurl HTTP, the window's system;
// the window's keyboard for text fields comes once the window is open): load
// the art, bind the behaviours, start. What it returns lives until the loop
// ends, and goes before the runtime does.
using NativeGame = std::function<std::shared_ptr<void>(Runtime&)>;

// Whether a game set up for the stage size asked for plays as well at the
// window's drawable size (its art is the same, say), learning that size as it
// learns any resize. Where it does not, or nothing says, a window that opened
// at another size has the game set up again at its own.
using PlaysAtSize = std::function<bool(int askedW, int askedH, int w, int h)>;

// Opens the window, builds the game and plays it. Returns the exit code: 0
// when the window was closed or the player left, the game's code when it
// exited. Throws WindowError when there is no window or GL ("cannot create an
// OpenGL ES 2 context: ..."), std::runtime_error when the recording cannot be
// written, and whatever `game` throws.
//
// ER_BENCH_FIRST_FRAME=1, ER_BENCH_FRAMES=1 and ER_BENCH_QUIT_AFTER_MS=N in
// the environment set reportFirstFrame, reportFrames and quitAfterMs, for the
// window benchmarks.
int runNative(WindowOptions options, const std::filesystem::path& soundFolder, const NativeGame& game,
              const PlaysAtSize& playsAt = {});

}  // namespace rt
