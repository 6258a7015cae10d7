// Playing in a window.
#include <iostream>

#include "game_setup.h"
#include "modes.h"

#ifdef ER_HAVE_NATIVE
#include "native/native_main.h"
#endif

namespace app {

#ifdef ER_HAVE_NATIVE

namespace {

// What the game needs for as long as the window plays. The tree goes first:
// its text fields draw with the fonts.
struct WindowGame {
  WindowGame(rt::Runtime& r, std::unique_ptr<rt::Fonts> f) : rt(r), fonts(std::move(f)) {}
  ~WindowGame() { rt.stage().removeAllChildren(); }
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;
  rt::Runtime& rt;
  std::unique_ptr<rt::Fonts> fonts;
  std::unique_ptr<app::Game> game;
};

// The art at 2× once the stage is drawn half as large again as its design size.
int artScale(rt::Runtime& rt) {
  const rt::Stage& s = rt.stage();
  return s.stageWidth() > 1000 || s.stageHeight() > 600 ? 2 : 1;
}

}  // namespace

int runWindowed(const Options& o, const std::filesystem::path& assets) {
  rt::WindowOptions w;
  w.record = o.record;
  if (!o.settings.empty()) w.notes.push_back("settings " + o.settings);
  return rt::runNative(w, assets / "sounds", [&](rt::Runtime& rt) -> std::shared_ptr<void> {
    auto holder = std::make_shared<WindowGame>(rt, loadFonts(assets));
    holder->game = setUpGame(rt, *holder->fonts, assets, o.settings, artScale(rt));
    holder->game->start();
    return holder;
  });
}

#else

int runWindowed(const Options&, const std::filesystem::path&) {
  std::cerr << "escape-room: this build has no window backend\n";
  return 1;
}

#endif

}  // namespace app
