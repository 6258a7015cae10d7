// escape-room: plays in a window, or headless from a runner script, or draws a
// symbol's frames for whoever draws the art.
#include <iostream>

#include "headless/script.h"
#include "modes.h"
#include "options.h"
#include "game_setup.h"

// Exit codes: 64 for a wrong command line, 2 for a script error, 1 for other failures; otherwise
// the chosen mode decides.
int main(int argc, char** argv) {
  app::Options o;
  try {
    o = app::parseOptions(argc, argv);
  } catch (const app::UsageError& e) {
    // An empty message is the sign for --help: the usage then goes to standard output with code 0
    // instead of to standard error.
    bool help = std::string(e.what()).empty();
    if (!help) std::cerr << "escape-room: " << e.what() << "\n";
    (help ? std::cout : std::cerr) << app::kUsage;
    return help ? 0 : 64;
  }
  try {
    std::filesystem::path assets = o.assets.empty() ? app::defaultAssetDir(argv[0]) : std::filesystem::path(o.assets);
    switch (o.mode) {
      case app::Options::Mode::Headless: return app::runHeadless(o, assets);
      case app::Options::Mode::Preview: return app::runPreview(o, assets);
      case app::Options::Mode::Window: return app::runWindowed(o, assets);
      case app::Options::Mode::Chain: return app::printChain(std::cout);
    }
  } catch (const rt::ScriptError& e) {
    // Handled ahead of the general case below, so that a script error keeps a code of its own.
    std::cerr << "escape-room: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "escape-room: " << e.what() << "\n";
    return 1;
  }
  return 1;
}
