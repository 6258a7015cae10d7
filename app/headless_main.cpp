// Playing a runner script on the virtual clock, and drawing contact sheets.
#include <fstream>
#include <iostream>

#include "assets/loader.h"
#include "game_setup.h"
#include "headless/runner.h"
#include "headless/screenshot.h"
#include "headless_game.h"
#include "modes.h"
#include "render/glyph_text.h"

namespace app {

// Returns the game's own exit code if it asked to quit, and 0 if the script simply came to its
// end. Failures leave as exceptions, which main turns into exit codes.
int runHeadless(const Options& o, const std::filesystem::path& assets) {
  std::ifstream in(o.script);
  if (!in) throw std::runtime_error(o.script + ": cannot read the script");
  // A bad script is refused before anything runs.
  std::vector<rt::ScriptCommand> script = rt::parseScript(in, o.script);

  HeadlessGame g({.assets = assets, .settings = o.settings, .net = o.net, .player = o.player,
                  .ratingStore = o.ratingStore, .width = o.width, .height = o.height});
  rt::Runner runner(g.runtime(), o.out, g.hooks());
  runner.run(script, o.script);
  return g.runtime().quitRequested() ? g.runtime().exitCode() : 0;
}

// Needs neither services, settings nor a Game: the text factory and the art at scale 1 are enough
// to draw a symbol. The fonts are declared before the runtime so that they are destroyed after it.
int runPreview(const Options& o, const std::filesystem::path& assets) {
  auto fonts = loadFonts(assets);
  rt::Runtime rt(o.width, o.height);
  rt.setTextFactory(rt::makeTextFactory(*fonts));
  rt::loadAssets(rt.library(), assets, 1);
  rt::writeContactSheet(rt, o.preview, o.out, o.hide);
  std::cout << "wrote " << o.out << "\n";
  return 0;
}

}  // namespace app
