#pragma once
// What every way of running the game shares: the packed art, the font, the
// settings and the game's behaviours, on a runtime whose services the caller
// has set.

#include <filesystem>
#include <memory>
#include <string>

#include "assets/loader.h"
#include "core/library.h"
#include "core/runtime.h"
#include "render/font.h"
#include "game.h"

namespace app {

// The packed art next to the binary: <bin>/../assets, as the build lays it out.
std::filesystem::path defaultAssetDir(const char* argv0);

// Fonts outlive every text field, so they are made before the runtime.
std::unique_ptr<rt::Fonts> loadFonts(const std::filesystem::path& assets);

// Loads the art at the scale, the settings (the given file or the baked-in
// one), checks every sound the game plays, binds the game. Throws with a clear
// message on any missing or broken file. With `pages` the backend brings the
// atlas pages itself (the browser); else they are read beside the index.
std::unique_ptr<app::Game> setUpGame(rt::Runtime& rt, rt::Fonts& fonts, const std::filesystem::path& assets,
                                       const std::string& settingsFile, int scale,
                                       const rt::PageStreamer& pages = {});

// Throws naming every sound the game plays that is missing or unreadable.
void checkSounds(rt::Runtime& rt);

// The art loaded ahead, on another thread while the window opens: the same
// as setUpGame, with the library it loaded (at `scale`) put in place of
// loading, and the sounds left to the caller (checkSounds, while the art loads).
std::unique_ptr<app::Game> setUpGame(rt::Runtime& rt, rt::Fonts& fonts, const std::filesystem::path& assets,
                                       const std::string& settingsFile, int scale, rt::Library art);

}  // namespace app
