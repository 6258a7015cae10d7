#pragma once
// The monkey: random play of whole games on the virtual clock, every event a
// line of a runner script, with the game's invariants checked after each one.
//
// Events: taps on what shows, drags from the bar onto anything, swipes,
// holds, typing, back presses, focus lost and regained, resizes and waits. A
// game ends when the app has ended (its exit button, a back press it leaves to
// the system) or after its share of events; the next starts fresh.
//
// After every event: the input lock is not left on once nothing else runs;
// no item is in the bar twice; the store's flags only go from false to true,
// door states from 0 to 1 and then between 1 and 2, the clock's count upward
// (a new game from the play-again button starts over); the screen is a known
// one; only http and https addresses were opened. At checkpoints: the game
// can still be won from where it stands (the rest of the chain played in a
// copy of it).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "chain_player.h"
#include "headless_game.h"

namespace monkey {

struct Config {
  app::HeadlessConfig game;
  uint64_t seed = 1;
  long events = 3000;          // in all
  long eventsPerGame = 1500;   // a game is left for a fresh one after this many
  long checkpointEvery = 500;  // events between checks that the game can still be won
  std::filesystem::path playthrough;  // for the checkpoints; none: no checkpoints
};

struct Fault {
  std::string what;                 // the invariant broken, and how
  std::vector<std::string> script;  // the runner script of the game that broke it, up to the event
};

struct Report {
  long events = 0, games = 0, checkpoints = 0;
  // How far play reached: the views shown, the store's flags ever set, the
  // most items in the bar at once, and items dropped somewhere from the bar.
  std::set<std::string> views, flags;
  size_t mostInTheBar = 0;
  long drops = 0;
  double seconds = 0;           // real time
  std::optional<Fault> fault;   // the first fault; the run stops there
};

// Runs the monkey. `progress` hears of each finished game (may be empty).
Report run(const Config& config, const std::function<void(const Report&)>& progress = {});

// Plays a script in a fresh game, checking the invariants after each line as
// the monkey does, and with a chain player, at the end, that the game can
// still be won; the fault, if one shows.
std::optional<std::string> replay(const app::HeadlessConfig& game, const std::vector<std::string>& script,
                                  const ChainPlayer* chain = nullptr);

// A shorter script (lines removed while the fault stays) that still breaks
// the same invariant (its first words unchanged).
std::vector<std::string> minimise(const app::HeadlessConfig& game, std::vector<std::string> script,
                                  const std::string& fault, const ChainPlayer* chain = nullptr);

}  // namespace monkey
