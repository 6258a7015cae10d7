#pragma once
// The input script that the headless runner plays and that a recorded game is
// saved as: one command a line, `#` starts a comment.
//
//   wait MS                 advance the clock
//   tap X Y | tap @PATH     touch down and up at a stage point or a node's centre
//   down X Y, move X Y, up X Y   a raw touch
//   drag @FROM @TO [MS]     press at FROM, move in steps over MS (default 300) to TO, release
//   key back                the back key
//   focus lost | focus gained
//   resize W H              the stage changing size
//   shot NAME               write DIR/NAME.png
//   state NAME              write DIR/NAME.json: the game's state
//   tree NAME               write DIR/NAME.json: the display tree
//
// A @PATH is a dotted path of instance names below the app's root clip
// (`gameAll.games.mc1`); `*` matches any one name and `**` any run of levels.

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Drag, Key, Focus, Resize, Shot, State, Tree };
  Kind kind = Kind::Wait;
  int line = 0;
  double x = 0, y = 0, ms = 0;  // numbers of the command
  std::string path, path2;      // @PATH arguments, without the @
  std::string name;             // shot/state/tree name, key name, focus word
};

// Throws ScriptError "FILE:LINE: message" for an unknown command, a bad number,
// a missing or extra argument.
std::vector<ScriptCommand> parseScript(std::istream& in, const std::string& fileName);

}  // namespace rt
