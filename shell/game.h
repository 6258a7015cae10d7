#pragma once
// The game as the app's main sees it: its behaviours bound to the art's class
// names, its start on the stage, the sounds it needs and its state for the
// headless runner.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "settings.h"

namespace shell {

// Every linkage name the game plays.
const std::vector<std::string>& soundIds();

class Game {
 public:
  Game(rt::Runtime& runtime, Settings settings);
  // Binds the behaviours of every subsystem to their class names.
  void bind();
  // Creates the root clip on the stage and runs its start-up.
  void start();
  rt::Clip* root() const { return root_.get(); }
  // screen, view, store, bar, pause, gameDisable, backButOpt, netStatus, clock,
  // inputLocked: what exists of them now.
  nlohmann::json state() const;

 private:
  rt::Runtime& rt_;
  std::shared_ptr<const Settings> settings_;
  std::shared_ptr<rt::Clip> root_;
};

}  // namespace shell
