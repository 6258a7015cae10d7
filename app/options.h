#pragma once
// The command line of the game binary.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  enum class Mode { Window, Headless, Preview, Chain } mode = Mode::Window;
  std::string script, out, settings, assets, record, preview;
  std::string drive;        // window: a runner script played in the player's place
  std::string net = "offline";
  std::string player;       // headless: ready, never or fail (by default ready online, never offline)
  std::string ratingStore;  // headless: the rating prompt's file (by default kept in memory)
  std::vector<std::string> hide;  // preview: instances drawn as hidden  // headless: offline, online or real
  int width = 800, height = 480;
  bool sizeGiven = false;
};

// Throws UsageError with what is wrong.
Options parseOptions(int argc, char** argv);

extern const char* const kUsage;

}  // namespace app
