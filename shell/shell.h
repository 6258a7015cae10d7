#pragma once
// The shell as the app binds it: its behaviours by class name, what it needs of
// the game beyond it, the sounds it plays and its part of the state file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/behaviour.h"
#include "settings.h"

namespace shell {

// What the shell asks of the game it hosts.
struct GameHooks {
  // Clears the game state store for a new game (play again).
  std::function<void()> newGame;
};

// Binds AppRoot, the shell clip and the sound panel to their art classes.
void bind(rt::Behaviours& b, std::shared_ptr<const Settings> settings, GameHooks hooks);

// Every linkage name the game plays.
const std::vector<std::string>& soundIds();

// screen, pause, gameDisable, backButOpt and netStatus, read from the app's root clip.
void addState(nlohmann::json& state, rt::Clip& root);

}  // namespace shell
