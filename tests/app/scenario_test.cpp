// Whole games through the game binary's headless runner, as a player's bug
// report would be replayed: scripts in tests/scenarios, checked by their state files.
#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "headless/script.h"
#include "puzzles/chain.h"
#include "room/my_var.h"
#include "room/views.h"
#include "support/run_process.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int exitCode = -1;
  fs::path out;
  nlohmann::json state(const std::string& name) const {
    std::ifstream f(out / (name + ".json"));
    if (!f) return nullptr;
    return nlohmann::json::parse(f);
  }
};

// Runs the game binary with `args`; its exit code, or -1 when it did not exit.
int runGame(std::vector<std::string> args, const fs::path& errors = {}) {
  args.insert(args.begin(), ER_GAME_EXE);
  return support::runProcess(std::move(args), errors);
}

GameRun play(const std::string& scenario, std::vector<std::string> extra = {}, const fs::path& errors = {}) {
  GameRun r;
  r.out = fs::temp_directory_path() / ("er-scenario-" + scenario + "-" + std::to_string(::getpid()));
  fs::remove_all(r.out);
  std::vector<std::string> args = {"--headless", "--script",
                                   std::string(ER_SOURCE_DIR) + "/tests/scenarios/" + scenario + ".txt",
                                   "--out", r.out.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  r.exitCode = runGame(args, errors);
  return r;
}

bool played(const nlohmann::json& state, const std::string& id, const std::string& event = "play") {
  for (const auto& s : state["sounds"])
    if (s["id"] == id && s["event"] == event) return true;
  return false;
}

// The volume the sound's channel was left at, by the last note of it.
double volumeOf(const nlohmann::json& state, const std::string& id) {
  double v = -1;
  for (const auto& s : state["sounds"])
    if (s["id"] == id) v = s["volume"];
  return v;
}

}  // namespace

TEST(Scenario, ShellFlowFromStartToLeaving) {
  GameRun r = play("shell_flow");
  ASSERT_EQ(r.exitCode, 0);
  auto start = r.state("1_start");
  ASSERT_FALSE(start.is_null());
  EXPECT_EQ(start["screen"], "start");
  ASSERT_TRUE(played(start, "bg"));
  double music = volumeOf(start, "bg");
  EXPECT_GT(music, 0);
  EXPECT_LT(music, 1);
  EXPECT_EQ(start["netStatus"], 2);  // offline: the probe failed cleanly
  EXPECT_EQ(r.state("2_how")["screen"], "how");
  auto game = r.state("3_game");
  EXPECT_EQ(game["screen"], "game");
  EXPECT_EQ(game["store"]["gcount"], 0);
  auto dialog = r.state("4_dialog");
  EXPECT_EQ(dialog["pause"], true);
  EXPECT_EQ(dialog["backButOpt"], 1);
  auto cont = r.state("5_continued");
  EXPECT_EQ(cont["pause"], false);
  EXPECT_TRUE(played(cont, "bg")) << "the music starts again";
  EXPECT_EQ(volumeOf(cont, "bg"), music);
  EXPECT_TRUE(played(r.state("6_away"), "bg", "stop")) << "focus loss stops the music";
  auto back = r.state("7_back");
  EXPECT_EQ(back["pause"], true);
  EXPECT_EQ(back["backButOpt"], 0);
  EXPECT_FALSE(played(back, "bg")) << "silent until continue";
  EXPECT_EQ(r.state("8_consumed")["ended"], false);
  EXPECT_EQ(r.state("9_left")["ended"], true);
  fs::remove_all(r.out);
}

TEST(Scenario, ABadScriptIsRefusedWithItsLine) {
  GameRun r = play("bad_line");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(fs::exists(r.out / "never.json")) << "nothing runs before the script is checked";
}

TEST(Scenario, LookingAroundTheRoom) {
  GameRun r = play("room_walk");
  ASSERT_EQ(r.exitCode, 0);
  struct Step { const char* state; const char* view; };
  for (Step s : {Step{"01_main", "main"}, Step{"02_f1", "f1"}, Step{"03_f2", "f2"}, Step{"04_f3", "f3"},
                 Step{"05_main_by_arrows", "main"}, Step{"06_f1_by_swipe", "f1"}, Step{"07_f3_by_swipe", "f3"},
                 Step{"08_main_by_swipe", "main"}, Step{"09_closeup_main", "f4"}, Step{"10_closeup_f1", "f5"},
                 Step{"11_back_to_f1", "f1"}, Step{"12_closeup_f2", "f6"}, Step{"13_closeup_f3", "f8"},
                 Step{"14_back_to_f3", "f3"}}) {
    auto st = r.state(s.state);
    ASSERT_FALSE(st.is_null()) << s.state;
    EXPECT_EQ(st["view"], s.view) << s.state;
  }
  EXPECT_EQ(r.state("01_main")["clock"], "01:05");
  auto help = r.state("15_help");
  EXPECT_EQ(help["pause"], true);
  EXPECT_EQ(r.state("16_help_later")["clock"], help["clock"]) << "the help menu halts the clock";
  EXPECT_EQ(r.state("17_help_closed")["pause"], false);
  for (const char* shot : {"01_main", "02_f1", "03_f2", "04_f3", "09_closeup_main", "15_help"})
    EXPECT_TRUE(fs::exists(r.out / (std::string(shot) + ".png"))) << shot;
  fs::remove_all(r.out);
}

// The first node of the tree at the dotted path of names, or null.
const nlohmann::json* treeNode(const nlohmann::json& tree, const std::string& path) {
  const nlohmann::json* n = &tree;
  for (size_t from = 0; from <= path.size();) {
    size_t dot = std::min(path.find('.', from), path.size());
    std::string name = path.substr(from, dot - from);
    const nlohmann::json* next = nullptr;
    if (!n->contains("children")) return nullptr;
    for (const auto& k : n->at("children"))
      if (k["name"] == name) {
        next = &k;
        break;
      }
    if (!next) return nullptr;
    n = next;
    from = dot + 1;
  }
  return n;
}

std::string readText(const fs::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The store and the bar as a state file has them.
room::MyVar storeOf(const nlohmann::json& state) {
  room::MyVar store;
  for (const auto& [name, value] : state["store"].items()) {
    if (bool* f = store.flag(name)) *f = value.get<bool>();
    else if (int* d = store.door(name)) *d = value.get<int>();
  }
  return store;
}
std::vector<std::string> barOf(const nlohmann::json& state) {
  std::vector<std::string> bar;
  if (state["bar"].is_array())
    for (const auto& item : state["bar"]) bar.push_back(item.get<std::string>());
  return bar;
}

TEST(Scenario, TheRunnersVerbsOnTheWholeGame) {
  fs::path errors = fs::temp_directory_path() / ("er-verbs-errors-" + std::to_string(::getpid()));
  GameRun r = play("runner_verbs", {}, errors);
  EXPECT_EQ(r.exitCode, 2);
  std::string message = readText(errors);
  EXPECT_NE(message.find("runner_verbs.txt:20: @gameAll.games.times is not an editable text field"), std::string::npos)
      << message;
  EXPECT_FALSE(fs::exists(r.out / "never.json"));

  auto settled = r.state("1_settled");
  ASSERT_FALSE(settled.is_null());
  EXPECT_EQ(settled["view"], "main");
  EXPECT_EQ(settled["bar"], nlohmann::json::array()) << "the bar is set up";
  EXPECT_GE(settled["time"].get<double>(), 300 + 2500) << "offline, the start-up wait polls 25 times";
  EXPECT_EQ(settled["inputLocked"], false);
  EXPECT_TRUE(settled["textFocus"].is_null());
  auto tree = r.state("1_tree");
  const nlohmann::json* clock = treeNode(tree, "root.gameAll.games.times");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ((*clock)["text"], settled["clock"]);
  EXPECT_EQ((*clock)["editable"], false);

  auto held = r.state("2_held");
  EXPECT_EQ(held["view"], "f1") << "a hold is a long tap";
  EXPECT_DOUBLE_EQ(held["time"].get<double>(), settled["time"].get<double>() + 500);
  EXPECT_EQ(r.state("3_down")["view"], "f1") << "pressed, not yet released";
  EXPECT_EQ(r.state("4_up")["view"], "f2");
  EXPECT_TRUE(played(r.state("5_away"), "bg", "stop")) << "focus loss stops the music";
  fs::remove(errors);
  fs::remove_all(r.out);
}

TEST(Scenario, TheHelpAndTheReadmeListEveryRunnerCommand) {
  fs::path help = fs::temp_directory_path() / ("er-help-" + std::to_string(::getpid()));
  {
    std::vector<std::string> args = {ER_GAME_EXE, "--help"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, help.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string usage = readText(help);
  std::string readme = readText(fs::path(ER_SOURCE_DIR) / "README.md");
  for (const char* cmd : {"wait", "tap", "down", "move", "up", "hold", "drag", "type", "text", "key", "focus", "resize",
                          "settle", "shot", "state", "tree"}) {
    // The parser knows it: alone on a line it is at most short of arguments.
    std::istringstream line(cmd);
    std::string err;
    try {
      rt::parseScript(line, "x.txt");
    } catch (const rt::ScriptError& e) {
      err = e.what();
    }
    EXPECT_EQ(err.find("unknown command"), std::string::npos) << cmd;
    EXPECT_NE(usage.find(std::string("\n  ") + cmd + " "), std::string::npos) << cmd << " is missing from --help";
    EXPECT_NE(readme.find(std::string("`") + cmd + " "), std::string::npos) << cmd << " is missing from the README";
  }
  fs::remove(help);
}

TEST(Scenario, AMissingSoundStopsTheStartWithAClearMessage) {
  // A copy of the packed art with one effect gone.
  fs::path assets = fs::temp_directory_path() / ("er-assets-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::copy(ER_ASSET_DIR, assets, fs::copy_options::recursive);
  fs::remove(assets / "sounds" / "fix.ogg");
  fs::path errors = assets / "errors.txt";
  GameRun r = play("shell_flow", {"--assets", assets.string()}, errors);
  EXPECT_EQ(r.exitCode, 1);
  std::ifstream f(errors);
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("sound \"fix\""), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(r.out / "1_start.json")) << "the game did not start";
  fs::remove_all(assets);
  fs::remove_all(r.out);
}

// The local stand-in of the outside services (scripts/local_service.mjs),
// started on a free loopback port; its settings file points the game at it.
struct LocalService {
  pid_t pid = -1;
  fs::path settings;
  LocalService() {
    settings = fs::temp_directory_path() / ("er-local-service-" + std::to_string(::getpid()) + ".json");
    fs::remove(settings);
    std::vector<std::string> args = {"/usr/bin/env", "node", std::string(ER_SOURCE_DIR) + "/scripts/local_service.mjs",
                                     "--port", "0", "--settings-out", settings.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 200 && pid > 0 && !(fs::exists(settings) && fs::file_size(settings) > 0); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ~LocalService() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    fs::remove(settings);
  }
  bool up() const { return pid > 0 && fs::exists(settings) && fs::file_size(settings) > 0; }
};

TEST(Scenario, TheOnlineExtrasAgainstTheLocalService) {
  LocalService service;
  if (!service.up()) GTEST_SKIP() << "no node to run the local service with";
  GameRun r = play("online_extras", {"--net", "real", "--settings", service.settings.string()});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.state("web_view")["webView"], true);
  EXPECT_EQ(r.state("web_view_closed")["webView"], false);
  EXPECT_EQ(r.state("web_view_closed")["pause"], false) << "the back key only closed the page";
  auto cat = r.state("catalogue")["catalogue"];
  EXPECT_EQ(cat["status"], "shown");
  EXPECT_EQ(cat["loaded"], 10);
  EXPECT_EQ(cat["games"].size(), 10u);
  auto urls = r.state("store_page")["urls"];
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_NE(urls[0].get<std::string>().find("/store/game-"), std::string::npos);
  EXPECT_NE(urls[1].get<std::string>().find("/admin/?page=counter&id="), std::string::npos);
  auto walk = r.state("walkthrough")["walkthrough"];
  EXPECT_EQ(walk["open"], true);
  EXPECT_EQ(walk["closeButton"], true);
  auto back = r.state("back_in_the_game");
  EXPECT_EQ(back["walkthrough"]["open"], false);
  EXPECT_EQ(back["pause"], false);
  fs::remove_all(r.out);
}

// The rows of the chain that a script writes states for (`state row_NN`).
std::vector<int> rowsOf(const fs::path& script) {
  std::vector<int> rows;
  std::ifstream f(script);
  const std::regex state(R"(^state row_(\d\d)\s*$)");
  std::smatch m;
  for (std::string line; std::getline(f, line);)
    if (std::regex_match(line, m, state)) rows.push_back(std::stoi(m[1]));
  return rows;
}

// The states of a game played by the playthrough checked against the chain,
// one per row: the store holds what the row sets, the bar exactly what the
// rows so far gave and did not use, the view is the row's and input is free.
void expectTheChain(const GameRun& r, const std::vector<int>& rows) {
  std::map<std::string, int> bar;  // what the steps played so far leave in the bar
  size_t next = 0;
  for (const puzzles::ChainStep& step : puzzles::chain()) {
    if (next == rows.size()) break;
    if (step.row != rows[next]) continue;
    ++next;
    char name[16];
    std::snprintf(name, sizeof name, "row_%02d", step.row);
    SCOPED_TRACE(std::string(name) + ": " + std::string(step.does));
    auto st = r.state(name);
    ASSERT_FALSE(st.is_null()) << "no state written";
    for (std::string_view field : step.sets) {
      const auto& v = st["store"][std::string(field)];
      EXPECT_TRUE(v.is_boolean() ? v.get<bool>() : v.get<int>() != 0) << field;
    }
    // What the walkthrough would hint at now is the step played next.
    const puzzles::ChainStep* hint = puzzles::nextStep(storeOf(st), barOf(st));
    if (step.row == puzzles::chain().back().row) EXPECT_EQ(hint, nullptr) << "a finished game has no next step";
    else EXPECT_EQ(hint ? hint->row : 0, step.row + 1) << "the hint after this step";
    for (std::string_view item : step.gives) ++bar[std::string(item)];
    for (std::string_view item : step.uses) --bar[std::string(item)];
    std::map<std::string, int> shown;
    for (const auto& item : st["bar"]) ++shown[item.get<std::string>()];
    std::erase_if(bar, [](const auto& kv) { return kv.second == 0; });
    if (step.row == puzzles::chain().back().row) {
      // The last step ends the game: the room gives way to the congratulation
      // screen, every item used up.
      EXPECT_EQ(st["screen"], "cong");
      EXPECT_TRUE(bar.empty());
      continue;
    }
    EXPECT_EQ(shown, bar);
    // A step done in an inspection window ends with the window closed (by its
    // close button, or by taking its prize) on the view it was opened from.
    const room::View* where = room::viewOfLabel(step.view);
    if (where && where->kind == room::ViewKind::Window) {
      ASSERT_TRUE(st["view"].is_string());
      EXPECT_EQ(room::frameOfView(st["view"].get<std::string>()), st["store"]["cframe"]) << "back where " << step.view << " was opened";
    } else {
      EXPECT_EQ(st["view"], std::string(step.view));
    }
    EXPECT_EQ(st["inputLocked"], false);
  }
  EXPECT_EQ(next, rows.size()) << "a state for a step the chain does not have";
}

const fs::path kPlaythrough = fs::path(ER_SOURCE_DIR) / "tests/scenarios/playthrough.txt";

// The room's chain played by taps and drags on the shipped art, one block per
// step, each checked against the chain. Steps not played yet are left out of
// the script.
TEST(Scenario, ThePlaythroughFollowsTheChain) {
  std::vector<int> rows = rowsOf(kPlaythrough);
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()) && std::adjacent_find(rows.begin(), rows.end()) == rows.end())
      << "the steps in rising order, each once";
  GameRun r = play("playthrough");
  ASSERT_EQ(r.exitCode, 0);
  expectTheChain(r, rows);
  fs::remove_all(r.out);
}

// A player who follows only the walkthrough's hints wins a fresh game. The
// script is the playthrough's, with the walkthrough opened before each step:
// the hint it shows must name that very step, and its exact move is the one
// the block then plays. Offline, as the runner plays by default, the hint
// stands in the video's place.
TEST(Scenario, FollowingOnlyTheHintsWinsAFreshGame) {
  const fs::path dir = fs::temp_directory_path() / ("er-hints-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "hints.txt";
  {
    std::ifstream in(fs::path(ER_SOURCE_DIR) / "tests/scenarios/playthrough.txt");
    std::ofstream out(script);
    const std::regex block(R"(^# row (\d+):.*)");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("shot ", 0) == 0) continue;
      if (std::regex_match(line, m, block)) {
        char name[16];
        std::snprintf(name, sizeof name, "hint_%02d", std::stoi(m[1]));
        out << "tap @gameAll.games.speedControl.helpBut\n"
            << "tap @gameAll.games.HelpMc.wthrwMc\n"
            << "wait 100\n"
            << "tap @gameAll.games.wthrough1.whint.moveBtn\n"
            << "state " << name << "\n"
            << "tap @gameAll.games.wthrough1.wclsBtn\n"
            << "wait 100\n";
      }
      out << line << "\n";
    }
  }
  const fs::path outDir = dir / "out";
  std::vector<std::string> args = {ER_GAME_EXE, "--headless", "--script", script.string(), "--out", outDir.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  GameRun r;
  r.out = outDir;
  for (const puzzles::ChainStep& step : puzzles::chain()) {
    char name[16];
    std::snprintf(name, sizeof name, "hint_%02d", step.row);
    SCOPED_TRACE(name);
    auto st = r.state(name);
    ASSERT_FALSE(st.is_null()) << "the walkthrough was not asked";
    const auto& walk = st["walkthrough"];
    EXPECT_EQ(walk["open"], true);
    EXPECT_EQ(walk["closeButton"], true);
    EXPECT_EQ(walk["hint"]["row"], step.row) << "the hint names the step played next";
    EXPECT_EQ(walk["hint"]["text"], std::string(step.hint));
    EXPECT_EQ(walk["hint"]["move"], std::string(step.move));
    EXPECT_EQ(walk["hint"]["picture"], true);
  }
  auto end = r.state("row_41");
  ASSERT_FALSE(end.is_null());
  EXPECT_EQ(end["screen"], "cong") << "the hints lead out of the room";
  fs::remove_all(dir);
}

// The playthrough played in a real window in the player's place (--drive: the
// mouse, typing and keys through the window's event queue, in real time) and
// recorded, then the recording replayed headless: the replay writes every state
// the window wrote, at the same turn, so it follows the chain to the
// congratulation screen as well, and ends with the store as the headless
// playthrough leaves it. Needs a display: ctest runs it under xvfb-run
// (window_playthrough_under_xvfb); it takes the playthrough's own time.
TEST(WindowPlaythrough, TheRecordedWindowGameReplaysHeadlessTurnForTurn) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display: the window playthrough runs under xvfb-run (./test does that)";
  const fs::path dir = fs::temp_directory_path() / ("er-window-playthrough-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path recording = dir / "recording.txt", errors = dir / "errors.txt";

  GameRun live{.out = dir / "window"};
  live.exitCode = runGame({"--record", recording.string(), "--drive", kPlaythrough.string(), "--out", live.out.string()},
                          errors);
  ASSERT_EQ(live.exitCode, 0) << readText(errors);
  std::smatch size;
  const std::string header = readText(recording);
  ASSERT_TRUE(std::regex_search(header, size, std::regex(R"(stage (\d+x\d+);)"))) << header.substr(0, 200);

  GameRun replay{.out = dir / "replay"};
  replay.exitCode =
      runGame({"--headless", "--size", size[1].str(), "--script", recording.string(), "--out", replay.out.string()}, errors);
  ASSERT_EQ(replay.exitCode, 0) << readText(errors);

  const std::vector<int> rows = rowsOf(kPlaythrough);
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(live.out)) {
    const std::string name = entry.path().stem().string();
    auto a = live.state(name), b = replay.state(name);
    ASSERT_FALSE(b.is_null()) << "the replay wrote no " << name;
    // The window's state has no sound or address notes; its walkthrough
    // offers the system browser where the runner has a scripted player.
    for (const char* key : {"sounds", "urls", "walkthrough"}) {
      a.erase(key);
      b.erase(key);
    }
    EXPECT_EQ(a, b) << name << " differs between the window and its replay";
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(rows.size()));
  expectTheChain(replay, rows);

  // The end as the headless playthrough leaves it, but for the clock: the
  // window took its own time.
  GameRun headless = play("playthrough");
  ASSERT_EQ(headless.exitCode, 0);
  char last[16];
  std::snprintf(last, sizeof last, "row_%02d", puzzles::chain().back().row);
  auto a = headless.state(last)["store"], b = replay.state(last)["store"];
  ASSERT_TRUE(a.is_object() && b.is_object());
  a.erase("gcount");
  b.erase("gcount");
  EXPECT_EQ(a, b);
  fs::remove_all(headless.out);
  if (!HasFailure()) fs::remove_all(dir);
}

TEST(WindowPlaythrough, AScriptTheWindowCannotPlayStopsWithItsLine) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "no display: the window playthrough runs under xvfb-run (./test does that)";
  const fs::path dir = fs::temp_directory_path() / ("er-window-drive-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"resize 800 600\n", "drive.txt:1: the window plays no `focus` or `resize`"},  // refused before the window opens
      {"wait 300\ntap @gameAll.nothing\n", "drive.txt:2: nothing visible at @gameAll.nothing within 5000 ms"},
      {"wait 300\ntap @gameAll.playbtn\ntap @gameAll.skipbtn\nsettle 1\n",
       "drive.txt:4: the game did not settle within 1 ms; still running: the bar's start-up wait"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const fs::path script = dir / "drive.txt", errors = dir / "errors.txt";
    std::ofstream(script) << c.script;
    EXPECT_EQ(runGame({"--drive", script.string()}, errors), 2);
    EXPECT_NE(readText(errors).find(c.message), std::string::npos) << readText(errors);
  }
  fs::remove_all(dir);
}
