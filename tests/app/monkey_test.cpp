// The monkey in the suite: a short seeded run of random play over many games,
// every invariant checked after every event and the game checked to be still
// winnable at checkpoints; and the scripts it once failed on, kept as
// regression cases. The long run is the er-monkey command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "monkey.h"

namespace fs = std::filesystem;

namespace {

monkey::Config shortRun(uint64_t seed) {
  monkey::Config c;
  c.game.assets = ER_ASSET_DIR;
  c.playthrough = std::string(ER_SOURCE_DIR) + "/tests/scenarios/playthrough.txt";
  c.seed = seed;
  c.events = 2500;
  c.checkpointEvery = 500;
  return c;
}

std::string scriptText(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(Monkey, ShortSeededRunsKeepEveryInvariant) {
  for (uint64_t seed : {1u, 2u}) {
    monkey::Report r = monkey::run(shortRun(seed));
    EXPECT_EQ(r.events, 2500) << "seed " << seed;
    EXPECT_GT(r.games, 1) << "seed " << seed;
    EXPECT_GE(r.checkpoints, 3) << "seed " << seed;
    // Play reached far into the room: real items dragged out of the bar, windows and puzzles shown.
    EXPECT_GE(r.mostInTheBar, 8u) << "seed " << seed;
    EXPECT_GT(r.drops, 20) << "seed " << seed;
    EXPECT_GE(r.views.size(), 30u) << "seed " << seed;
    ASSERT_FALSE(r.fault) << "seed " << seed << ": " << r.fault->what << "\n" << scriptText(r.fault->script);
  }
}

// Each script in tests/scenarios/monkey/ once broke an invariant; it plays
// clean now, checked as the monkey checks (the chain at its end).
TEST(Monkey, TheScriptsItFailedOnPlayClean) {
  monkey::Config c = shortRun(1);
  monkey::ChainPlayer chain(c.game, c.playthrough);
  const fs::path dir = fs::path(ER_SOURCE_DIR) / "tests" / "scenarios" / "monkey";
  int played = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    std::vector<std::string> script;
    for (std::string line; std::getline(in, line);) script.push_back(line);
    std::optional<std::string> fault = monkey::replay(c.game, script, &chain);
    EXPECT_FALSE(fault) << entry.path().filename() << ": " << *fault;
    ++played;
  }
  EXPECT_GT(played, 0);
}
