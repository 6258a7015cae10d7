// Playing in a window.
#include <iostream>

#include "game_setup.h"
#include "modes.h"

#ifdef ER_HAVE_NATIVE
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <string>

#include "assets/loader.h"
#include "automation/node_path.h"
#include "native/native_main.h"
#include "window_drive.h"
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
int artScale(int w, int h) { return w > 1000 || h > 600 ? 2 : 1; }
int artScale(rt::Runtime& rt) { return artScale(rt.stage().stageWidth(), rt.stage().stageHeight()); }

// The font and the art, read on a thread of their own while the window opens.
struct EarlyArt {
  int scale = 0;
  std::unique_ptr<rt::Fonts> fonts;
  rt::Library library;
};

// ER_BENCH_TAPS="MS@PATH,MS@PATH..." taps the centre of the node at each
// dotted path MS milliseconds after the start, so the window benchmarks can
// walk into the room as a player would.
void scheduleBenchTaps(rt::Runtime& rt, app::Game& game) {
  const char* v = std::getenv("ER_BENCH_TAPS");
  if (!v) return;
  std::string all = v;
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find(',', at);
    if (end == std::string::npos) end = all.size();
    std::string one = all.substr(at, end - at);
    at = end + 1;
    size_t sign = one.find('@');
    if (sign == std::string::npos) continue;
    double ms = std::atof(one.substr(0, sign).c_str());
    std::string path = one.substr(sign + 1);
    rt.timers().setTimeout(ms, [&rt, &game, path] {
      rt::Node* n = game.root() ? rt::findByPath(*game.root(), path) : nullptr;
      rt::Rect b = n ? rt::visibleStageBounds(*n) : rt::Rect{};
      if (b.isEmpty()) {
        std::cerr << "bench: nothing to tap at " << path << "\n";
        return;
      }
      rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
      rt.touchDown(p);
      rt.touchUp(p);
    });
  }
}

}  // namespace

int runWindowed(const Options& o, const std::filesystem::path& assets) {
  rt::WindowOptions w;
  w.record = o.record;
  if (!o.settings.empty()) w.notes.push_back("settings " + o.settings);
  // A script to play in the player's place is read, and refused if bad, before the window opens.
  std::shared_ptr<WindowDrive> drive;
  if (!o.drive.empty()) {
    std::ifstream in(o.drive);
    if (!in) throw std::runtime_error(o.drive + ": cannot read the script");
    drive = std::make_shared<WindowDrive>(rt::parseScript(in, o.drive), o.drive, o.out);
    w.notes.push_back("played by " + o.drive);
    w.drive = [drive](double clockMs, rt::WindowControl& control) { return drive->pass(clockMs, control); };
  }
  // The stage is the window's drawable size, at least the size asked for.
  const int guess = artScale(w.width, w.height);
  std::future<EarlyArt> early = std::async(std::launch::async, [assets, guess] {
    EarlyArt a;
    a.scale = guess;
    a.fonts = loadFonts(assets);
    rt::loadAssets(a.library, assets, guess, rt::PageLoading::Lazy);
    return a;
  });
  return rt::runNative(w, assets / "sounds", [&](rt::Runtime& rt) -> std::shared_ptr<void> {
    // The early art serves the first setting up, its sounds checked while it
    // still loads; a game set up again (the window opened at another size)
    // loads its own.
    std::optional<EarlyArt> art;
    if (early.valid()) {
      checkSounds(rt);
      art = early.get();  // a broken install throws here, as loading in place would
    }
    auto holder = std::make_shared<WindowGame>(rt, art ? std::move(art->fonts) : loadFonts(assets));
    if (art && art->scale == artScale(rt))
      holder->game = setUpGame(rt, *holder->fonts, assets, o.settings, art->scale, std::move(art->library));
    else
      holder->game = setUpGame(rt, *holder->fonts, assets, o.settings, artScale(rt));
    holder->game->start();
    scheduleBenchTaps(rt, *holder->game);
    if (drive) drive->start(rt, *holder->game);
    return holder;
  }, [](int askedW, int askedH, int width, int height) { return artScale(askedW, askedH) == artScale(width, height); });
}

#else

int runWindowed(const Options&, const std::filesystem::path&) {
  std::cerr << "escape-room: this build has no window backend\n";
  return 1;
}

#endif

}  // namespace app
