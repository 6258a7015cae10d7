#pragma once
// Plays an input script against the runtime on its virtual clock, as fast as the
// machine allows, writing screenshots, state files and tree dumps.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "script.h"

namespace rt {

struct RunnerHooks {
  // The game's part of a state file (screen, view, store, ...); fields it leaves
  // out are written as null.
  std::function<nlohmann::json()> gameState;
  // Sounds played and addresses opened since the last state file.
  std::function<nlohmann::json()> takeSounds;
  std::function<nlohmann::json()> takeUrls;
  // Writes a PNG of the stage.
  std::function<void(const std::filesystem::path&)> shot;
  // Where @PATHs start: the app's root clip (defaults to the stage).
  std::function<Node*()> pathBase;
  // What keeps the game from being settled (`settle`), one line each; empty
  // when settled. Unset: the activity under the path base (activityUnder).
  std::function<std::vector<std::string>()> stillRunning;
  // Whether a request is out on the real network (--net real): while one is,
  // time passes no faster than real time. Unset: time always runs free.
  std::function<bool()> realRequestsPending;
};

class Runner {
 public:
  Runner(Runtime& runtime, std::filesystem::path outDir, RunnerHooks hooks);
  // Runs every command in order; throws ScriptError "FILE:LINE: message" for a
  // path that does not resolve or a file that cannot be written. Once the game
  // has ended, input and waits are skipped; state, tree and shot still write.
  void run(const std::vector<ScriptCommand>& script, const std::string& fileName);

  static nlohmann::json treeJson(const Node& n);
  nlohmann::json stateJson();

 private:
  void exec(const ScriptCommand& c, const std::string& fileName);
  Node* resolve(const std::string& path, const ScriptCommand& c, const std::string& fileName);
  Point centreOf(const std::string& path, const ScriptCommand& c, const std::string& fileName);
  void deliver();  // deliver the queued input now, at the current time
  void advanceTo(double until);  // the virtual clock, paced while real requests are out
  void type(const ScriptCommand& c, const std::string& fileName);
  void settle(const ScriptCommand& c, const std::string& fileName);
  std::vector<std::string> stillRunning();
  [[noreturn]] void fail(const ScriptCommand& c, const std::string& fileName, const std::string& message) const;
  void writeJson(const std::string& name, const nlohmann::json& j, const ScriptCommand& c, const std::string& fileName);

  Runtime& rt_;
  std::filesystem::path out_;
  RunnerHooks hooks_;
};

}  // namespace rt
