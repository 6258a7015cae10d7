#pragma once
// The input script that the headless runner plays and that a recorded game is
// saved as: one command a line, `#` starts a comment.
//
//   wait MS                 advance the clock
//   tap X Y | tap @PATH     touch down and up at a stage point or a node's centre
//   down X Y | down @PATH, move X Y, up X Y | up @PATH   a raw touch
//   hold @PATH MS           press at the node's centre, wait MS, release
//   drag @FROM @TO [MS]     press at FROM, move in steps over MS (default 300) to TO, release
//   type @PATH TEXT         tap the text field at PATH, then type TEXT one character at a time
//   text TEXT               type TEXT into the field that has the keyboard focus (recordings)
//   key back|tab|backspace  a key
//   focus lost | focus gained
//   resize W H              the stage changing size
//   settle [MAX_MS]         advance the clock until the game is settled (default at most 10000)
//   shot NAME               write DIR/NAME.png
//   state NAME              write DIR/NAME.json: the game's state
//   tree NAME               write DIR/NAME.json: the display tree
//
// A @PATH is a dotted path of instance names below the app's root clip
// (`gameAll.games.mc1`); `*` matches any one name and `**` any run of levels.
// No level is empty (`@gameAll.` is refused, not read as `@gameAll`).
// TEXT is one word of UTF-8: "\\" stands for a backslash and "\xHH" for a byte
// (a space is "\x20", '#' is "\x23").

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How long `settle` waits at most when the script does not say.
inline constexpr double kSettleMs = 10000;

// What a script may ask for: far more than any game needs, little enough that
// every command ends in a moment and every number converts safely. A script
// past them is refused before anything runs.
struct ScriptLimits {
  double longestMs = 3'600'000;  // wait, hold, drag, settle: an hour of play
  double farthest = 1'000'000;   // a stage point's |x| and |y|
  size_t longestPath = 1000;     // characters of a @PATH
  size_t deepestPath = 64;       // levels of a @PATH
  size_t longestName = 100;      // a shot, state or tree name (the file's name)
  size_t longestText = 1000;     // bytes typed by one type or text
};
inline constexpr ScriptLimits kScriptLimits;

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Hold, Drag, Type, Text, Key, Focus, Resize, Settle, Shot, State, Tree };
  Kind kind = Kind::Wait;
  int line = 0;
  double x = 0, y = 0, ms = 0;  // numbers of the command
  std::string path, path2;      // @PATH arguments, without the @
  std::string name;             // shot/state/tree name, key name, focus word
  std::string text;             // type/text: what is typed, escapes resolved
};

// Throws ScriptError "FILE:LINE: message" for an unknown command, a bad number,
// a missing or extra argument, or anything past kScriptLimits.
std::vector<ScriptCommand> parseScript(std::istream& in, const std::string& fileName);

}  // namespace rt
