/*
 * Plays seeded random input into headless games and reports the first state that breaks a rule.
 * For each game run() builds a Game and a Player: the Player writes an event's lines from what the
 * stage shows, and the Game hands each line to the runner and has its Checker compare the new
 * state with the last. At checkpoints a ChainPlayer also tests whether the game can still be won.
 * replay() puts a kept script through the same Game, and minimise() calls it again and again to
 * shorten a failing one. The room's store is process-wide, so a Game must reset it before building
 * its HeadlessGame.
 */
#include "monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <sstream>

#include "automation/node_path.h"
#include "core/text_content.h"
#include "headless/runner.h"
#include "headless/script.h"
#include "room/my_var.h"
#include "room/room_clip.h"
#include "room/room_game.h"
#include "services/system.h"

namespace monkey {

namespace {

using nlohmann::json;

// Exactly one entry is wanted: while anything else runs, that may still be what releases the lock.
bool onlyTheLock(const std::vector<std::string>& running) {
  return running.size() == 1 && running[0] == "the room's input lock";
}

// The invariants between one event and the next.
class Checker {
 public:
  // Without a report, as in replay(), the rules are checked but nothing is counted.
  explicit Checker(Report* seen = nullptr) : seen_(seen) {}
  // The fault the event left, if any.
  std::optional<std::string> check(app::HeadlessGame& g, const std::string& line) {
    json s = g.game().state();
    if (seen_) note(s);
    const std::string at = " (after \"" + line + "\", at " + std::to_string(static_cast<long>(g.runtime().now())) + " ms)";
    static const std::set<std::string> screens = {"start", "ins", "how", "game", "cong"};
    // The shell's first frames, before it reaches the start menu, carry no label.
    const bool beforeStart = previousScreen_.empty() && s["screen"] == "";
    if (!s["screen"].is_string() || (!screens.count(s["screen"].get<std::string>()) && !beforeStart))
      return "an unknown screen: " + s["screen"].dump() + at;
    for (const std::string& url : g.system().takeUrls())
      if (!rt::isWebAddress(url)) return "an address that is not http or https was opened: " + url + at;
    if (s["bar"].is_array()) {
      std::set<std::string> seen;
      // insert() gives false in second when the name is already in the set, which is how a
      // duplicate is found.
      for (const json& item : s["bar"])
        if (!seen.insert(item.get<std::string>()).second) return "an item twice in the bar: " + item.get<std::string>() + at;
    }
    const json& store = s["store"];
    // The step that leaves the congratulation screen is exempt from the comparison below: flags
    // and counts may fall there without a fault.
    const bool newGame = previousScreen_ == "cong" && s["screen"] != "cong";
    if (store.is_object() && previous_.is_object() && !newGame) {
      for (const auto& [name, value] : store.items()) {
        // These two may move either way between lines. A field the last snapshot lacked has
        // nothing to be compared with.
        if (name == "IsClick" || name == "cframe" || !previous_.contains(name)) continue;
        const json& was = previous_[name];
        if (value.is_boolean() && was.get<bool>() && !value.get<bool>()) return "the flag " + name + " went back to false" + at;
        if (name == "gcount" && value.get<int64_t>() < was.get<int64_t>())
          return "the clock's count went back from " + was.dump() + " to " + value.dump() + at;
        // Integers other than gcount are held to the door rule. 0 to 2 is a fault, since a door
        // must open before it can be closed again, and so is 1 to 0; 2 to 1 passes.
        if (name != "gcount" && value.is_number_integer()) {
          const int64_t before = was.get<int64_t>(), now = value.get<int64_t>();
          // A door goes from 0 (never opened) to 1 (open), then between 1 and 2 (closed again).
          const bool allowed = now == before || (before == 0 && now == 1) || (before >= 1 && (now == 1 || now == 2));
          if (!allowed) return "the door state " + name + " went from " + was.dump() + " to " + value.dump() + at;
        }
      }
    }
    // Kept even when the store is not an object; the comparison then waits until two object
    // snapshots follow each other. That also covers a game's first check, where previous_ is still
    // null.
    previous_ = store;
    previousScreen_ = s["screen"].get<std::string>();
    return std::nullopt;
  }

 private:
  void note(json& s) {
    if (s["view"].is_string()) seen_->views.insert(s["view"].get<std::string>());
    if (s["store"].is_object())
      for (const auto& [name, value] : s["store"].items())
        if ((value.is_boolean() && value.get<bool>()) || (value.is_number_integer() && name != "gcount" && value.get<int>() > 0))
          seen_->flags.insert(name);
    if (s["bar"].is_array()) {
      // A bar that loses two items between two lines counts as one drop.
      seen_->mostInTheBar = std::max(seen_->mostInTheBar, s["bar"].size());
      if (s["bar"].size() < barBefore_) ++seen_->drops;  // used up by a drop or a puzzle
      barBefore_ = s["bar"].size();
    }
  }

  // Not owned, and null when nothing is to be counted; note() relies on check() having tested it.
  Report* seen_;
  json previous_;
  std::string previousScreen_;
  size_t barBefore_ = 0;
};

// The events of one game, drawn from the seed.
class Player {
 public:
  Player(app::HeadlessGame& g, std::mt19937_64& random) : g_(g), random_(random) {}

  // The lines of the next event.
  std::vector<std::string> next() {
    // The thresholds add up, so each branch's share is its distance from the one before: 40 in 100
    // for a tap on something shown, 4 for a tap anywhere, 14 for a drag, down to the last 14 for a
    // wait.
    const int roll = pick(0, 99);
    if (roll < 40) return tapShown();
    if (roll < 44) return {"tap " + point()};
    if (roll < 58) return dragFromTheBar();
    if (roll < 65) return swipe();
    if (roll < 70) return hold();
    if (roll < 74) return typing();
    // Two back presses in a row leave the app: rarer than the rest, or games would be short.
    if (roll < 76) return {pick(0, 1) == 0 ? (pick(0, 1) ? "key tab" : "key backspace") : "key back"};
    if (roll < 79) return {"focus lost", "wait " + std::to_string(pick(0, 3000)), "focus gained"};
    if (roll < 81) return resize();
    if (roll < 86) return {"settle 3000"};
    // Half the waits are 200 ms or less; a single even draw up to 4000 would give about one in
    // twenty.
    return {"wait " + std::to_string(pick(0, 1) ? pick(0, 200) : pick(200, 4000))};
  }

 private:
  // Both ends are included and lo must not exceed hi, so callers test a list for emptiness before
  // drawing from 0 to size - 1.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // Read from the stage each time, because a resize event changes it in the middle of a game.
  int width() const { return g_.runtime().stage().stageWidth(); }
  int height() const { return g_.runtime().stage().stageHeight(); }
  std::string at(double x, double y) const {
    // Keeps each point on the stage: on one 800 wide, an x of 812.6 becomes 799.
    const double cx = std::clamp(x, 0.0, width() - 1.0), cy = std::clamp(y, 0.0, height() - 1.0);
    return std::to_string(std::lround(cx)) + " " + std::to_string(std::lround(cy));
  }
  std::string point() { return at(pick(0, width() - 1), pick(0, height() - 1)); }

  // The named nodes that show on the stage, buttons first when asked.
  std::vector<rt::Node*> shown(bool buttonsOnly) const {
    // With buttonsOnly set, other nodes are left out altogether, so the result can be empty. The
    // pointers belong to the scene and are meant for building the current event only.
    std::vector<rt::Node*> out;
    rt::Node* root = g_.game().root();
    if (!root) return out;
    const rt::Rect stage{0, 0, static_cast<double>(width()), static_cast<double>(height())};
    std::vector<rt::Node*> todo{root};
    while (!todo.empty()) {
      rt::Node* n = todo.back();
      todo.pop_back();
      // Children are queued before the node itself is judged, so an unnamed container is left out
      // while its named children are still found. A hidden child is not queued, which leaves out
      // its whole subtree.
      for (const auto& c : n->children())
        if (c->visible()) todo.push_back(c.get());
      if (n->name().empty() || (buttonsOnly && !n->buttonMode())) continue;
      const rt::Rect b = n->stageBounds();
      // Skips nodes too small to aim at (1 by 3 is out, 2 by 2 is in) and those wholly off the
      // stage.
      if (b.width * b.height < 4 || !b.intersects(stage)) continue;
      out.push_back(n);
    }
    return out;
  }
  std::string inside(const rt::Rect& b) {
    // Aims between 10 and 90 percent of each side, away from the edges: a box at x 100 and 50 wide
    // gives 105 to 145.
    return at(b.x + b.width * pick(10, 90) / 100.0, b.y + b.height * pick(10, 90) / 100.0);
  }
  std::vector<std::string> tapShown() {
    // Over the exit dialog a player mostly goes on playing.
    if (g_.game().state()["backButOpt"] == 1 && pick(0, 4) != 0) return {"tap @gameAll.exitBg.conBtn"};
    // Half the taps ask for buttons only. When no button shows, any named node will do, and
    // failing that a random point.
    std::vector<rt::Node*> nodes = shown(pick(0, 1) == 0);
    if (nodes.empty()) nodes = shown(false);
    if (nodes.empty()) return {"tap " + point()};
    return {"tap " + inside(nodes[static_cast<size_t>(pick(0, static_cast<int>(nodes.size()) - 1))]->stageBounds())};
  }
  // Moves in equal steps: from 100 to 200 in 4 steps gives moves at 125, 150, 175 and 200, then
  // the release at 200. The start comes as text so that the path begins at the very point the down
  // line names.
  std::vector<std::string> glide(const std::string& from, double tx, double ty, int steps, int stepMs) {
    std::istringstream f(from);
    double x0, y0;
    f >> x0 >> y0;
    std::vector<std::string> lines{"down " + from};
    for (int i = 1; i <= steps; ++i) {
      lines.push_back("wait " + std::to_string(stepMs));
      lines.push_back("move " + at(x0 + (tx - x0) * i / steps, y0 + (ty - y0) * i / steps));
    }
    lines.push_back("up " + at(tx, ty));
    return lines;
  }
  std::vector<std::string> dragFromTheBar() {
    room::RoomClip* r = g_.game().root() ? room::roomOf(*g_.game().root()) : nullptr;
    // With no room or an empty bar there is nothing to drag, so the event becomes a tap.
    if (!r || r->bar().barCount() == 0) return tapShown();
    std::vector<std::string> names = r->bar().barNames();
    rt::Node* it = r->item(names[static_cast<size_t>(pick(0, static_cast<int>(names.size()) - 1))]);
    // An item outside 100 to 400 is out of reach, so this event only holds the arrow on its side
    // to slide the bar; a later event may drag it. An item that is not found gets the left arrow.
    if (!it || it->x() < 100 || it->x() > 400)
      return {std::string("hold @gameAll.games.") + (it && it->x() > 400 ? "Rarrow " : "Larrow ") + std::to_string(pick(100, 2500))};
    const rt::Rect from = rt::visibleStageBounds(*it);
    // Any named node may be the target, so most kinds of wrong drop are tried along with the right
    // ones.
    std::vector<rt::Node*> targets = shown(false);
    rt::Rect to = targets.empty() ? rt::Rect{0, 0, static_cast<double>(width()), static_cast<double>(height())}
                                  : targets[static_cast<size_t>(pick(0, static_cast<int>(targets.size()) - 1))]->stageBounds();
    std::istringstream t(inside(to));
    double tx, ty;
    t >> tx >> ty;
    return glide(inside(from), tx, ty, pick(1, 12), pick(8, 50));
  }
  std::vector<std::string> swipe() {
    const std::string from = point();
    std::istringstream f(from);
    double x, y;
    f >> x >> y;
    // The distance is at least 40 either way. A swipe may aim past the edge; glide() clamps each
    // point, so the pointer then rests at the border.
    const double dx = (pick(0, 1) ? 1 : -1) * pick(40, 500);
    return glide(from, x + dx, y + pick(-40, 40), pick(2, 8), pick(8, 40));
  }
  std::vector<std::string> hold() {
    std::vector<rt::Node*> nodes = shown(true);
    const std::string where = nodes.empty() ? point() : inside(nodes[static_cast<size_t>(pick(0, static_cast<int>(nodes.size()) - 1))]->stageBounds());
    // Pressed and released at the same point, so only the time in between sets this apart from a
    // tap.
    return {"down " + where, "wait " + std::to_string(pick(100, 3000)), "up " + where};
  }
  std::vector<std::string> typing() {
    static const char* const texts[] = {"7", "77", "777", "0", "123", "9a", "\\x20", "\\xC3\\xA9", "x", "12345678"};
    // The range must follow the table above, which has ten entries.
    const std::string text = texts[pick(0, 9)];
    rt::Node* root = g_.game().root();
    std::vector<rt::Node*> fields;
    std::vector<rt::Node*> todo;
    if (root) todo.push_back(root);
    while (!todo.empty()) {
      rt::Node* n = todo.back();
      todo.pop_back();
      for (const auto& c : n->children())
        if (c->visible()) todo.push_back(c.get());
      if (const rt::TextContent* t = rt::textFieldOf(n); t && t->editable()) fields.push_back(n);
    }
    // One time in four the text is sent without tapping a field first, so it meets whatever has
    // the focus.
    if (fields.empty() || pick(0, 3) == 0) return {"text " + text};
    return {"tap " + inside(fields[static_cast<size_t>(pick(0, static_cast<int>(fields.size()) - 1))]->stageBounds()),
            "text " + text};
  }
  std::vector<std::string> resize() {
    // One resize in three returns to 800 by 480; the others draw width and height separately, so
    // odd proportions come up too.
    if (pick(0, 2) == 0) return {"resize 800 480"};
    return {"resize " + std::to_string(pick(320, 2560)) + " " + std::to_string(pick(240, 1440))};
  }

  app::HeadlessGame& g_;
  // Shared by all the games of a run, so one seed settles the whole sequence.
  std::mt19937_64& random_;
};

// Plays lines in the game, the invariants checked after each; the fault, if one shows.
struct Game {
  // Built in the constructor's body, not its initialiser list, because the store has to be reset
  // first.
  std::unique_ptr<app::HeadlessGame> g;
  Checker checker;
  std::vector<std::string> script;

  explicit Game(const app::HeadlessConfig& c, Report* seen = nullptr) : checker(seen) {
    room::store() = room::MyVar{};  // as a fresh process has it
    g = std::make_unique<app::HeadlessGame>(c);
    g->system().takeUrls();
  }

  std::optional<std::string> play(const std::string& line) {
    // Recorded before it is played, so that a script which ends in a fault includes the line that
    // caused it.
    script.push_back(line);
    std::string refused = tryLine(*g, line, "monkey");
    if (!refused.empty()) {
      // The only refusal an event can meet is a settle that never comes.
      if (refused.find("still running: the room's input lock") != std::string::npos &&
          refused.find(';', refused.find("still running:")) == std::string::npos)
        return "the input lock is left on once everything has settled: " + refused;
      // A settle may be refused because other things still run, and a hold because its arrow
      // cannot be used; play then goes on to the checks. Any other refusal counts as a fault.
      if (line.rfind("settle", 0) != 0 && line.rfind("hold", 0) != 0)
        return "the runner refused a line the monkey wrote: " + refused;
    }
    if (auto fault = checker.check(*g, line)) return fault;
    // Nothing but the lock runs: everything must let go of it within a few seconds.
    if (g->game().state()["inputLocked"] == true && onlyTheLock(g->game().stillRunning()))
      return play("settle 5000");
    return std::nullopt;
  }
};

std::string viewOf(app::HeadlessGame& g) {
  json v = g.game().state()["view"];
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::vector<std::string> barOf(app::HeadlessGame& g) {
  std::vector<std::string> out;
  json bar = g.game().state()["bar"];
  if (bar.is_array())
    for (const json& b : bar) out.push_back(b.get<std::string>());
  return out;
}

}  // namespace

Report run(const Config& c, const std::function<void(const Report&)>& progress) {
  Report report;
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<ChainPlayer> chain;
  // Without a playthrough there is no chain: each game starts fresh and no checkpoint is made.
  if (!c.playthrough.empty()) chain = std::make_unique<ChainPlayer>(c.game, c.playthrough);
  // Seeded once and not per game, so a later game depends on the draws of those before it.
  // Repeating a run takes the same settings as well as the same seed.
  std::mt19937_64 random(c.seed);
  while (report.events < c.events && !report.fault) {
    Game game(c.game, &report);
    ++report.games;
    Player player(*game.g, random);
    // Most games start from somewhere along the chain, so that the bar holds
    // real items to drag and the windows and puzzles are reached.
    std::vector<std::string> start;
    // Seven games in ten get a head start. The draw stops at rows() - 1, so at least the last row
    // is left to play.
    if (chain && std::uniform_int_distribution<int>(0, 9)(random) < 7)
      start = chain->firstRows(std::uniform_int_distribution<int>(0, chain->rows() - 1)(random));
    // These lines are checked like the rest but do not count towards the events asked for.
    for (const std::string& line : start) {
      if (auto fault = game.play(line)) {
        report.fault = Fault{*fault, game.script};
        break;
      }
      game.script.push_back("");  // each line an event of its own
    }
    for (long e = 0; e < c.eventsPerGame && report.events < c.events && !report.fault; ++e) {
      ++report.events;
      std::optional<std::string> fault;
      for (const std::string& line : player.next())
        if ((fault = game.play(line))) break;
      game.script.push_back("");  // events are kept apart by a blank line, and minimised whole
      // Counts events over the whole run, not within the game.
      if (!fault && chain && report.events % c.checkpointEvery == 0 && game.g->game().state()["screen"] == "game") {
        ++report.checkpoints;
        // Checked where the game stands still: mid-pickup, an item is taken and not yet in the bar.
        fault = game.play("settle 10000");
      }
      // Tested again because the settle may have found a fault or changed the screen.
      if (!fault && chain && report.events % c.checkpointEvery == 0 && game.g->game().state()["screen"] == "game") {
        std::string why = chain->canStillWin(room::store(), barOf(*game.g), viewOf(*game.g));
        if (!why.empty()) fault = "the game can no longer be won: " + why;
      }
      if (fault) {
        report.fault = Fault{*fault, game.script};
        break;
      }
      // Leaving the app ends this game only; the outer loop starts another while events remain.
      if (game.g->runtime().quitRequested()) break;
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (progress) progress(report);
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

std::optional<std::string> replay(const app::HeadlessConfig& c, const std::vector<std::string>& script,
                                  const ChainPlayer* chain) {
  Game game(c);
  for (const std::string& line : script) {
    // Once the app has been left, the remaining lines are not played and the winning check below
    // is skipped.
    if (game.g->runtime().quitRequested()) break;
    if (line.empty() || line[0] == '#') continue;
    if (auto fault = game.play(line)) return fault;
  }
  // The last settle goes to the runner directly and not through play(), so a refusal only skips
  // the winning check and is not itself a fault.
  if (chain && !game.g->runtime().quitRequested() && game.g->game().state()["screen"] == "game" &&
      tryLine(*game.g, "settle 10000", "monkey").empty())
    if (std::string why = chain->canStillWin(room::store(), barOf(*game.g), viewOf(*game.g)); !why.empty())
      return "the game can no longer be won: " + why;
  return std::nullopt;
}

std::vector<std::string> minimise(const app::HeadlessConfig& c, std::vector<std::string> script, const std::string& fault,
                                  const ChainPlayer* chain) {
  // Whole events, as the blank lines keep them apart: half of a drag is no input a player can give.
  std::vector<std::vector<std::string>> events(1);
  for (const std::string& line : script) {
    if (line.empty()) {
      // Several blank lines in a row make one break, not empty events.
      if (!events.back().empty()) events.emplace_back();
    } else {
      events.back().push_back(line);
    }
  }
  // A script that ends in a blank line leaves an empty event behind it.
  if (events.back().empty()) events.pop_back();
  auto flat = [](const std::vector<std::vector<std::string>>& ev) {
    std::vector<std::string> out;
    for (const auto& e : ev) {
      out.insert(out.end(), e.begin(), e.end());
      out.emplace_back();
    }
    return out;
  };
  // Only the text before the first colon has to match, since times and values after it shift as
  // events are dropped: "an item twice in the bar" matches whichever item it was.
  const std::string kind = fault.substr(0, fault.find(':'));
  // With a chain, a replay may also play the rest of the chain at its end, so fewer are allowed.
  int budget = chain ? 150 : 1500;  // replays, each a whole game
  auto stillFails = [&](const std::vector<std::vector<std::string>>& ev) {
    // Once the budget is spent each trial counts as passing, so nothing more is dropped and the
    // last failing script stands.
    if (budget-- <= 0) return false;
    std::optional<std::string> f = replay(c, flat(ev), chain);
    return f && f->substr(0, f->find(':')) == kind;
  };
  // Delta debugging: drop ever smaller runs of events while the fault stays.
  for (size_t chunk = std::max<size_t>(1, events.size() / 2); chunk >= 1 && budget > 0;) {
    // Eight events are tried in runs of 4, then 2, then 1. A pass that dropped something is
    // repeated at the same size, because an event may become needless once others are gone.
    bool dropped = false;
    for (size_t from = 0; from < events.size();) {
      std::vector<std::vector<std::string>> shorter(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(from));
      // The min keeps the last run inside the list: with 5 events, a run of 2 starting at 4 ends
      // at 5.
      shorter.insert(shorter.end(), events.begin() + static_cast<std::ptrdiff_t>(std::min(events.size(), from + chunk)),
                     events.end());
      // After a drop, from stays put, because the events that followed have moved up to it.
      if (stillFails(shorter)) {
        events = std::move(shorter);
        dropped = true;
      } else {
        from += chunk;
      }
    }
    if (!dropped) {
      // A whole pass of single events removed nothing, so there is no smaller run to try.
      if (chunk == 1) break;
      chunk /= 2;
    }
  }
  return flat(events);
}

}  // namespace monkey
