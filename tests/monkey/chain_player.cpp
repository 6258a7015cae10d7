#include "chain_player.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "headless/runner.h"
#include "headless/script.h"
#include "puzzles/chain.h"
#include "room/drop_table.h"
#include "room/room_clip.h"
#include "room/room_game.h"
#include "room/views.h"

namespace monkey {

namespace {

namespace fs = std::filesystem;

std::string viewOf(app::HeadlessGame& g) {
  nlohmann::json v = g.game().state()["view"];
  return v.is_string() ? v.get<std::string>() : std::string();
}

bool isNavigation(const std::string& line) {
  static const std::regex nav(R"(tap @gameAll\.games\.(leftbtn|rightbtn|downbtn|mc[0-9]+))");
  return std::regex_match(line, nav);
}

bool isRecord(const std::string& line) { return line.rfind("state ", 0) == 0 || line.rfind("shot ", 0) == 0; }

// The item a line drags or taps in the bar, or "".
std::string barItemOf(const std::string& line) {
  static const std::regex item(R"(speedControl\.([A-Za-z0-9]+))");
  std::smatch m;
  return std::regex_search(line, m, item) ? m[1].str() : std::string();
}

bool isArrowHold(const std::string& line) {
  return line.rfind("hold @gameAll.games.Larrow ", 0) == 0 || line.rfind("hold @gameAll.games.Rarrow ", 0) == 0;
}

// Slides the bar until the item stands in one of its four visible slots.
bool reveal(app::HeadlessGame& g, const std::string& name) {
  room::RoomClip* r = room::roomOf(*g.game().root());
  if (!r) return false;
  for (int i = 0; i < 80; ++i) {
    rt::Node* it = r->item(name);
    if (!it || !it->visible()) return false;
    if (it->x() >= 100 && it->x() <= 400) return true;
    runLine(g, it->x() < 100 ? "hold @gameAll.games.Larrow 200" : "hold @gameAll.games.Rarrow 200");
  }
  return false;
}

// Goes to a wall or close-up as a player would; false when no way leads there.
bool goTo(app::HeadlessGame& g, const std::string& target) {
  const room::View* want = room::viewOfLabel(target);
  if (!want) return false;
  auto wallIndex = [](std::string_view w) {
    for (size_t i = 0; i < std::size(room::kWalls); ++i)
      if (room::kWalls[i] == w) return static_cast<int>(i);
    return -1;
  };
  for (int step = 0; step < 16; ++step) {
    const std::string at = viewOf(g);
    if (at == target) return true;
    const room::View* here = room::viewOfLabel(at);
    if (!here) return false;
    std::string line;
    if (here->kind == room::ViewKind::Window) {
      line = "tap @gameAll.games.closebtn";
    } else if (here->kind == room::ViewKind::CloseUp) {
      line = "tap @gameAll.games.downbtn";
    } else {
      std::string_view wall = target;
      std::string hotspot;
      if (want->kind != room::ViewKind::Wall) {
        for (const room::Hotspot& hs : room::hotspots())
          if (hs.leadsTo == target && hs.active(room::store())) {
            wall = hs.wall;
            hotspot = std::string(hs.name);
            break;
          }
        if (hotspot.empty()) return false;
      }
      if (wall == at) line = "tap @gameAll.games." + hotspot;
      else line = wallIndex(wall) < wallIndex(at) ? "tap @gameAll.games.leftbtn" : "tap @gameAll.games.rightbtn";
    }
    if (!runLine(g, line)) return false;
    runLine(g, "settle");
  }
  return viewOf(g) == target;
}

// Pressing an item opens its window only while none of its kind is placed
// there; after that the window's holder item (Crds for the cards) opens it.
void openWindowOf(app::HeadlessGame& g, const std::string& item) {
  std::string_view window;
  for (const room::WindowRow& w : room::windowRows())
    if (std::find(w.items.begin(), w.items.end(), item) != w.items.end()) window = w.window;
  if (window.empty() || viewOf(g) == window) return;
  for (const room::WindowRow& w : room::windowRows()) {
    if (w.window != window) continue;
    for (std::string_view holder : w.items) {
      nlohmann::json bar = g.game().state()["bar"];
      if (std::find(bar.begin(), bar.end(), std::string(holder)) == bar.end()) continue;
      // After a press that started a drag, the item is back in the bar one tick later.
      runLine(g, "settle");
      reveal(g, std::string(holder));
      runLine(g, "tap @gameAll.games.speedControl." + std::string(holder));
      if (std::getenv("ER_MONKEY_TRACE"))
        std::fprintf(stderr, "  pressed %s for %s: now in %s\n", std::string(holder).c_str(), std::string(window).c_str(),
                     viewOf(g).c_str());
      if (viewOf(g) == window) return;
    }
  }
}

bool isDoorTap(const std::string& line) {
  static const std::regex door(R"(tap @.*\.(door1|door2|dr))");
  return std::regex_match(line, door);
}

}  // namespace

// A container the player closed again with an object still inside opens with
// its reopen control (the first object's name and "open") instead of its door,
// and its objects show once it has. True when one of the block's candidates
// opened it.
bool ChainPlayer::reopen(app::HeadlessGame& g, const Block& b, const std::string& line) const {
  static const std::regex tap(R"(tap @(.*)\.([A-Za-z0-9_]+))");
  std::smatch m;
  if (!std::regex_match(line, m, tap)) return false;
  const std::string container = m[1].str();
  std::vector<std::string> objects{m[2].str()};
  for (const std::string& other : b.lines)
    if (std::smatch o; std::regex_match(other, o, tap) && o[1].str() == container) objects.push_back(o[2].str());
  for (const std::string& object : objects) {
    if (object == "door1" || object == "door2" || object == "dr") continue;
    if (runLine(g, "tap @" + container + "." + object + "open")) {
      runLine(g, "settle");
      return true;
    }
  }
  return false;
}

std::string tryLine(app::HeadlessGame& g, const std::string& line, const std::string& name) {
  static const fs::path out = fs::temp_directory_path() / "er-monkey-records";
  std::istringstream in(line);
  try {
    rt::Runner runner(g.runtime(), out, g.hooks());
    runner.run(rt::parseScript(in, name), name);
  } catch (const rt::ScriptError& e) {
    return e.what();
  }
  return "";
}

bool runLine(app::HeadlessGame& g, const std::string& line) {
  const std::string refused = tryLine(g, line, "chain");
  if (refused.empty()) return true;
  if (std::getenv("ER_MONKEY_TRACE")) std::fprintf(stderr, "    refused: %s\n", refused.c_str());
  return false;
}

ChainPlayer::ChainPlayer(app::HeadlessConfig config, const fs::path& playthrough) : config_(std::move(config)) {
  std::ifstream in(playthrough);
  if (!in) throw std::runtime_error(playthrough.string() + ": cannot read the playthrough");
  std::string raw;
  static const std::regex rowLine(R"(#\s*row\s+([0-9]+)\b.*)");
  while (std::getline(in, raw)) {
    std::smatch m;
    if (std::regex_match(raw, m, rowLine)) {
      blocks_.push_back({std::stoi(m[1].str()), {}, 0, 0, {}});
      continue;
    }
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r')) raw.pop_back();
    size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    raw.erase(0, start);
    (blocks_.empty() ? preamble_ : blocks_.back().lines).push_back(raw);
  }
  for (Block& b : blocks_) {
    b.firstAction = b.lines.size();
    for (size_t i = 0; i < b.lines.size(); ++i) {
      if (isNavigation(b.lines[i]) || isRecord(b.lines[i])) continue;
      if (b.firstAction == b.lines.size()) b.firstAction = i;
      b.endAction = i + 1;
    }
  }
  if (blocks_.size() != puzzles::chain().size())
    throw std::runtime_error(playthrough.string() + ": " + std::to_string(blocks_.size()) + " blocks for " +
                             std::to_string(puzzles::chain().size()) + " rows of the chain");

  // Where each block begins: played once, in full, from a fresh game.
  const room::MyVar saved = room::store();
  room::store() = room::MyVar{};
  {
    app::HeadlessGame g(config_);
    for (const std::string& line : preamble_)
      if (!runLine(g, line)) throw std::runtime_error(playthrough.string() + ": refused: " + line);
    for (Block& b : blocks_) {
      for (size_t i = 0; i < b.lines.size(); ++i) {
        if (i == b.firstAction) b.startView = viewOf(g);
        if (isRecord(b.lines[i])) continue;
        if (!runLine(g, b.lines[i]))
          throw std::runtime_error(playthrough.string() + ": row " + std::to_string(b.row) + " refused: " + b.lines[i]);
      }
    }
    runLine(g, "settle");
    if (g.game().state()["screen"] != "cong")
      throw std::runtime_error(playthrough.string() + ": does not win a fresh game");
  }
  room::store() = saved;
}

std::string ChainPlayer::playRest(app::HeadlessGame& g) const {
  for (const Block& b : blocks_) {
    const puzzles::ChainStep& step = puzzles::chain()[static_cast<size_t>(b.row - 1)];
    if (puzzles::done(step, room::store())) continue;
    const std::string where = "row " + std::to_string(b.row) + " (" + std::string(step.does) + ")";
    if (std::getenv("ER_MONKEY_TRACE"))
      std::fprintf(stderr, "chain: %s from %s, bar %s\n", where.c_str(), viewOf(g).c_str(), g.game().state()["bar"].dump().c_str());
    // A block that only goes somewhere is done by getting there.
    const std::string start = b.firstAction == b.lines.size() ? std::string(step.view) : b.startView;
    if (!goTo(g, start)) return where + ": no way to " + start + " from " + viewOf(g);
    for (size_t i = b.firstAction; i < b.endAction; ++i) {
      const std::string& line = b.lines[i];
      if (isRecord(line)) continue;
      // The script's timed holds on the arrows fit the bar of its own game;
      // here the bar is slid until each item a line takes shows.
      if (isArrowHold(line)) continue;
      if (std::string item = barItemOf(line); !item.empty()) reveal(g, item);
      // What the game already did needs no doing: a line whose node is gone is passed.
      bool ran = runLine(g, line);
      if (!ran && reopen(g, b, line)) ran = runLine(g, line) || isDoorTap(line);
      if (line.rfind("tap @gameAll.games.speedControl.", 0) == 0) openWindowOf(g, barItemOf(line));
      if (std::getenv("ER_MONKEY_TRACE")) std::fprintf(stderr, "  %s %s\n", ran ? "ran" : "passed", line.c_str());
    }
    runLine(g, "settle");
    if (!puzzles::done(step, room::store())) return where + ": not done after its block, in " + viewOf(g);
  }
  runLine(g, "settle");
  const nlohmann::json screen = g.game().state()["screen"];
  return screen == "cong" ? "" : "every row done, but the screen is " + screen.dump();
}

std::vector<std::string> ChainPlayer::firstRows(int rows) const {
  std::vector<std::string> out = preamble_;
  for (int i = 0; i < rows && i < static_cast<int>(blocks_.size()); ++i)
    for (const std::string& line : blocks_[static_cast<size_t>(i)].lines)
      if (!isRecord(line)) out.push_back(line);
  return out;
}

std::string ChainPlayer::canStillWin(room::MyVar store, const std::vector<std::string>& bar, const std::string& view) const {
  const room::MyVar saved = room::store();
  room::store() = room::MyVar{};
  std::string result;
  {
    app::HeadlessGame g(config_);
    for (const std::string& line : preamble_) runLine(g, line);
    room::RoomClip* r = room::roomOf(*g.game().root());
    if (!r) {
      result = "a fresh game does not reach the room";
    } else {
      room::store() = store;
      room::store().IsClick = false;
      for (const std::string& name : bar)
        if (rt::Node* it = r->item(name)) {
          it->setVisible(true);
          r->andInvFunc(it);
        }
      // The wall shows what the fresh store had: a step away and back shows the game's.
      runLine(g, "tap @gameAll.games.rightbtn");
      runLine(g, "tap @gameAll.games.leftbtn");
      runLine(g, "settle");
      // Then where the game stands: a window as its drop opened it, any other view as a player goes there.
      const room::View* v = room::viewOfLabel(view);
      if (v && v->kind == room::ViewKind::Window) r->showView(view);
      else if (v) goTo(g, view);
      runLine(g, "settle");
      result = playRest(g);
    }
  }
  room::store() = saved;
  return result;
}

}  // namespace monkey
