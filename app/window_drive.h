#pragma once
// A runner script played in the window in the player's place, on the window's
// own clock: each command becomes the input a player gives (the mouse pressed,
// moved and released at a node's centre, typing, keys), pushed into the
// window's event queue, so the game gets it as it gets a player's and a
// recording holds it as it holds a player's. `wait` and `hold` take their time
// for real, `settle` waits until the game is settled, and `state NAME` writes
// the game's state into the out folder and marks the recording there, so that
// its replay writes the same state at the same turn. A node to tap may take a
// moment to show; the command waits for it (kShowMs). Shots and trees are
// skipped; focus and resize are refused. At the end the window closes.

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "game.h"
#include "headless/script.h"
#include "native/window_control.h"

namespace app {

class WindowDrive {
 public:
  static constexpr double kShowMs = 5000;  // how long a command waits for its node to show
  static constexpr double kTapMs = 60;     // from press to release of a tap
  static constexpr double kTypeMs = 80;    // between two typed characters
  static constexpr double kMoveMs = 1000.0 / 60.0;  // between two moves of a drag

  // Throws rt::ScriptError "FILE:LINE: ..." for a command the window cannot play.
  WindowDrive(std::vector<rt::ScriptCommand> script, std::string fileName, std::filesystem::path out);

  // Once the game stands; passes before it do nothing.
  void start(rt::Runtime& runtime, Game& game);
  // A loop pass: returns the clock time of the next pass it needs. Throws
  // rt::ScriptError when a node does not show, the game does not settle or a
  // state cannot be written.
  double pass(double clockMs, rt::WindowControl& control);

 private:
  struct Act {
    double at;
    std::function<void(rt::WindowControl&)> run;
  };

  // Starts command `c` at `clockMs`; false while it waits for its nodes.
  bool begin(const rt::ScriptCommand& c, double clockMs, rt::WindowControl& control);
  rt::Node* find(const std::string& path) const;
  bool centre(const std::string& path, rt::Point& at) const;
  [[noreturn]] void fail(const rt::ScriptCommand& c, const std::string& message) const;
  void writeState(const rt::ScriptCommand& c) const;

  std::vector<rt::ScriptCommand> script_;
  std::string fileName_;
  std::filesystem::path out_;
  rt::Runtime* rt_ = nullptr;
  Game* game_ = nullptr;

  size_t next_ = 0;          // the command to begin
  double since_ = -1;        // when it first tried to begin
  std::deque<Act> acts_;     // the begun command's input still to push, in time order
  double waitUntil_ = 0;     // `wait`: the clock time it ends
  double settleUntil_ = -1;  // `settle`: >= 0 while it waits, the time it gives up
  const rt::ScriptCommand* settling_ = nullptr;
  bool closed_ = false;
};

}  // namespace app
