#pragma once
// The state file's object: the game's part, then what the runtime and the
// services add. The headless runner writes it; the browser build hands it to
// its page, so a test reads the same fields either way. `textFocus` is the
// path of the text field with the keyboard focus, or null; `running` what
// keeps the game from being settled (empty once it is), or null when unknown.

#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "core/runtime.h"

namespace rt {

struct StateSources {
  // The game's part (screen, view, store, ...); fields it leaves out are null.
  std::function<nlohmann::json()> gameState;
  // What the sound did (plays, volume changes, stops: soundNote) and the
  // addresses opened since the last state.
  std::function<nlohmann::json()> takeSounds;
  std::function<nlohmann::json()> takeUrls;
  // Where node paths start (the app's root clip); the stage when unset.
  std::function<Node*()> pathBase;
  // What still runs, one line each, as the runner's `settle` waits for it.
  std::function<std::vector<std::string>()> stillRunning;
};

nlohmann::json stateFileJson(const Runtime& runtime, const StateSources& sources);

// One line of `sounds`: what a channel did ("play", "volume" or "stop") and
// its volume after it.
nlohmann::json soundNote(const std::string& id, ChannelId channel, const char* event, double volume, double at);

}  // namespace rt
