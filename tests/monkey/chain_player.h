#pragma once
// Plays the rest of the room's chain from wherever a game stands, as the
// playthrough script (tests/scenarios/playthrough.txt) plays it from a fresh
// game: the block of each row not yet done, begun in the view where the
// block's first action is done (reached as a player would, by the arrows, the
// hotspots, the step-back and close buttons), with the bar slid until the item
// a line drags shows, in place of the script's timed holds on the arrows.

#include <filesystem>
#include <string>
#include <vector>

#include "headless_game.h"
#include "room/my_var.h"

namespace monkey {

class ChainPlayer {
 public:
  // Reads the playthrough and learns where each block begins by playing it
  // once from a fresh game. Throws std::runtime_error when the playthrough
  // does not win a fresh game.
  ChainPlayer(app::HeadlessConfig config, const std::filesystem::path& playthrough);

  // A fresh game given the store, the bar and the view of the game being
  // checked (a window shown as its drop shows it, any other view reached as a
  // player reaches it), then the rest of the chain played in it. "" when it
  // reaches the congratulation screen, else which row failed and why. The
  // process-wide store is the checked game's again afterwards.
  std::string canStillWin(room::MyVar store, const std::vector<std::string>& bar, const std::string& view) const;

  // The playthrough's lines from the start menu to the end of row `rows`
  // (its records left out): a game that got that far, to play on from.
  std::vector<std::string> firstRows(int rows) const;
  int rows() const { return static_cast<int>(blocks_.size()); }

 private:
  struct Block {
    int row = 0;
    std::vector<std::string> lines;
    size_t firstAction = 0, endAction = 0;  // the lines between the way there and the way on
    std::string startView;
  };

  std::string playRest(app::HeadlessGame& g) const;
  bool reopen(app::HeadlessGame& g, const Block& b, const std::string& line) const;

  app::HeadlessConfig config_;
  std::vector<std::string> preamble_;  // from the start menu into the room
  std::vector<Block> blocks_;
};

// Runs one runner line in the game as a script of that name; the runner's
// refusal (a path that does not resolve, a node that draws nothing), or "".
std::string tryLine(app::HeadlessGame& g, const std::string& line, const std::string& name);

// The same for the chain's own lines; false when the runner refuses it.
bool runLine(app::HeadlessGame& g, const std::string& line);

}  // namespace monkey
