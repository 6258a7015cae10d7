// Playing in a window.
#include <iostream>

#include "game_setup.h"
#include "modes.h"

namespace app {

int runWindowed(const Options&, const std::filesystem::path&) {
  std::cerr << "escape-room: this build has no window backend\n";
  return 1;
}

}  // namespace app
