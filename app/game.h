#pragma once
// The whole game, bound together: every subsystem's behaviours on their art
// classes, its start on the stage and its state for the headless runner. The
// one place that knows every subsystem.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "shell/settings.h"

namespace app {

class Game {
 public:
  Game(rt::Runtime& runtime, shell::Settings settings);
  // Binds the behaviours of every subsystem to their class names.
  void bind();
  // Creates the root clip on the stage and runs its start-up.
  void start();
  rt::Clip* root() const { return root_.get(); }
  // screen, view, store, bar, pause, gameDisable, backButOpt, netStatus, clock,
  // inputLocked: what exists of them now.
  nlohmann::json state() const;
  // What keeps the game from being settled, one line each (empty: settled):
  // the room's input lock, the bar's start-up wait, an item dragged or on its
  // way back to the bar, and the animations, tweens and one-shot delays under
  // the room clip.
  std::vector<std::string> stillRunning() const;

 private:
  rt::Runtime& rt_;
  std::shared_ptr<const shell::Settings> settings_;
  std::shared_ptr<rt::Clip> root_;
};

}  // namespace app
