// er-monkey: the long monkey run. Plays random events over many games and
// prints the events run, their rate and the first fault, with a short runner
// script that shows it.
//
//   er-monkey [--seed N] [--events N] [--per-game N] [--checkpoint-every N] [--out DIR]
//   er-monkey --replay FILE     plays a kept script with the same checks
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "monkey.h"

namespace {

// Exits with 64 instead of returning when the text is not wholly a number, so callers need no
// check of their own. The lower bound of 1 also matters later: run() takes the event count modulo
// the checkpoint interval, and a zero there would divide by zero.
long number(const char* flag, const char* v) {
  long n = 0;
  auto [end, ec] = std::from_chars(v, v + std::strlen(v), n);
  // Three refusals in one test: from_chars reports empty text and values too big for a long
  // through ec, the end pointer catches leftovers ("12x" parses as 12 and stops at the x), and the
  // last part refuses 0 and negatives.
  if (ec != std::errc() || *end != '\0' || n < 1) {
    std::fprintf(stderr, "er-monkey: %s takes a whole number from 1, not \"%s\"\n", flag, v);
    std::exit(64);
  }
  return n;
}

}  // namespace

// Exit status: 0 for no fault or for the help text, 1 for a fault found, 64 for bad arguments.
int main(int argc, char** argv) {
  // Line buffering lets progress show as it happens when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  monkey::Config c;
  c.game.assets = ER_ASSET_DIR;
  c.playthrough = std::string(ER_SOURCE_DIR) + "/tests/scenarios/playthrough.txt";
  c.events = 100000;
  std::filesystem::path out = "monkey-fault";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--help" || a == "-h") {
      std::puts("usage: er-monkey [--seed N] [--events N] [--per-game N] [--checkpoint-every N] [--out DIR]\n"
                "       er-monkey --replay FILE   plays a kept script with the same checks\n"
                "  plays N random events (default 100000) over games of --per-game events (default 1500),\n"
                "  checking every --checkpoint-every events (default 500) that the game can still be won;\n"
                "  a fault is written to DIR (default ./monkey-fault) as the game's script and a minimised one");
      return 0;
    }
    if (!v) {
      std::fprintf(stderr, "er-monkey: %s needs a value (see --help)\n", a.c_str());
      return 64;
    }
    // Acts at once, so arguments after the file name are not read, and a seed or event count given
    // before it has no effect.
    if (a == "--replay") {
      // A kept script: played with the invariants checked, and the chain at its end.
      std::ifstream in(v);
      std::vector<std::string> script;
      for (std::string line; std::getline(in, line);)
        script.push_back(line);
      monkey::ChainPlayer chain(c.game, c.playthrough);
      std::optional<std::string> fault = monkey::replay(c.game, script, &chain);
      std::printf("%s: %s\n", v, fault ? fault->c_str() : "no fault");
      return fault ? 1 : 0;
    }
    if (a == "--seed") c.seed = static_cast<uint64_t>(number("--seed", v));
    else if (a == "--events") c.events = number("--events", v);
    else if (a == "--per-game") c.eventsPerGame = number("--per-game", v);
    else if (a == "--checkpoint-every") c.checkpointEvery = number("--checkpoint-every", v);
    else if (a == "--out") out = v;
    else {
      std::fprintf(stderr, "er-monkey: unknown argument \"%s\" (see --help)\n", a.c_str());
      return 64;
    }
    // Steps over the value just used; the loop's own increment then steps over the flag.
    ++i;
  }
  std::printf("seed %llu, %ld events, games of %ld, checked every %ld\n", static_cast<unsigned long long>(c.seed),
              c.events, c.eventsPerGame, c.checkpointEvery);
  // run() calls this once at the end of each game. The floor of 1e-9 seconds keeps the rate from
  // dividing by zero.
  monkey::Report r = monkey::run(c, [](const monkey::Report& p) {
    std::printf("  %ld events in %ld games, %ld checkpoints, %.0f events a second\n", p.events, p.games, p.checkpoints,
                p.events / std::max(p.seconds, 1e-9));
    std::fflush(stdout);
  });
  std::printf("%ld events in %ld games (seed %llu), %ld checkpoints, %.1f s, %.0f events a second\n", r.events,
              r.games, static_cast<unsigned long long>(c.seed), r.checkpoints, r.seconds,
              r.events / std::max(r.seconds, 1e-9));
  std::printf("reached %zu views, set %zu of the store's fields, held up to %zu items in the bar, used %ld from it\n",
              r.views.size(), r.flags.size(), r.mostInTheBar, r.drops);
  if (!r.fault) {
    std::puts("no fault");
    return 0;
  }
  std::printf("FAULT: %s\n", r.fault->what.c_str());
  std::filesystem::create_directories(out);
  // The temporary stream closes at the end of this statement, so the full script is on disk before
  // the slow minimising starts.
  std::ofstream(out / "game.txt") << [&] {
    std::string s;
    for (const auto& l : r.fault->script) s += l + "\n";
    return s;
  }();
  std::printf("the game's script (%zu lines): %s\n", r.fault->script.size(), (out / "game.txt").c_str());
  // Stays null for other faults, which show without the chain; minimise() then skips the winning
  // check in each replay and allows itself 1500 replays instead of 150. The prefix must match the
  // wording run() gives that fault.
  std::unique_ptr<monkey::ChainPlayer> chain;
  if (r.fault->what.rfind("the game can no longer be won", 0) == 0)
    chain = std::make_unique<monkey::ChainPlayer>(c.game, c.playthrough);
  std::vector<std::string> shortest = monkey::minimise(c.game, r.fault->script, r.fault->what, chain.get());
  std::ofstream m(out / "minimised.txt");
  // replay() skips lines that start with #, so this file can go straight to --replay.
  m << "# " << r.fault->what << "\n";
  for (const auto& l : shortest) m << l << "\n";
  std::printf("minimised to %zu lines: %s\n", shortest.size(), (out / "minimised.txt").c_str());
  return 1;
}
