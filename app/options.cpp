/*
 * Reads the arguments from left to right into an Options, then settles the mode from what was
 * given and checks that the mode has what it needs. Words and sizes are checked while reading;
 * demands that involve several options wait until the end, so the order of the arguments does not
 * matter for them. Each problem is thrown as a UsageError, and the first one ends the parsing.
 */
#include "options.h"

#include <charconv>
#include <cstring>

namespace app {

// Backslashes are doubled for the compiler: four of them here print as two, and the one before xHH
// prints single.
const char* const kUsage =
    "usage: escape-room                                   play in a window\n"
    "       escape-room --record FILE                     play and record the game as a runner script\n"
    "       escape-room [--record FILE] --drive SCRIPT [--out DIR]   play a runner script in the window in the\n"
    "                                                     player's place (its state files into DIR)\n"
    "       escape-room --headless --script FILE --out DIR [--size WxH] [--settings FILE] [--net offline|online|real]\n"
    "                 [--player ready|never|fail] [--rating-store FILE]\n"
    "       escape-room --preview SYMBOL --out FILE.png [--hide NAME,...]   draw every frame of a symbol\n"
    "       escape-room --chain                           print the room's chain of steps as JSON\n"
    "common: [--assets DIR] (the packed art; by default the build's)\n"
    "\n"
    "runner scripts: one command a line, # starts a comment; positions are stage pixels\n"
    "  wait MS                     advance the clock\n"
    "  tap X Y | tap @PATH         a touch down and up at a point or at a node's centre\n"
    "  down X Y | down @PATH       a raw touch down\n"
    "  move X Y                    the touch moving\n"
    "  up X Y | up @PATH           a raw touch up\n"
    "  hold @PATH MS               press at the node's centre, wait MS, release\n"
    "  drag @FROM @TO [MS]         press at FROM, move over MS (default 300) to TO, release\n"
    "  type @PATH TEXT             tap the text field at PATH, then type TEXT a character at a time\n"
    "  text TEXT                   type TEXT into the field with the keyboard focus\n"
    "  key back|tab|backspace      a key\n"
    "  focus lost | focus gained   the app leaving and returning to the foreground\n"
    "  resize W H                  the stage changing size\n"
    "  settle [MAX_MS]             advance the clock until the game is settled (at most MAX_MS, default 10000)\n"
    "  shot NAME                   write DIR/NAME.png\n"
    "  state NAME                  write DIR/NAME.json: the game's state\n"
    "  tree NAME                   write DIR/NAME.json: the display tree\n"
    "  @PATH: dotted instance names below the root (gameAll.games.mc1); * is any one name, ** any run\n"
    "  TEXT: one word; \\\\ is a backslash, \\xHH a byte (\\x20 a space)\n";

namespace {

// Reads the characters from `from` up to but not including `to` as one whole number from 1 to
// 16384. In "800x480" the ranges 0 to 3 and 4 to 7 give 800 and 480. An empty range, a sign in
// front of a valid number such as "+800", an overflow or leftover characters are refused;
// "800x480x2" fails because reading stops at the second x.
int parseDim(const std::string& s, size_t from, size_t to) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data() + from, s.data() + to, v);
  if (ec != std::errc() || end != s.data() + to || v < 1 || v > 16384) throw UsageError("bad --size \"" + s + "\": expected WxH, e.g. 800x480");
  return v;
}

}  // namespace

// Given twice, a single-valued option keeps its last value, while --hide adds to its list.
Options parseOptions(int argc, char** argv) {
  Options o;
  bool headless = false, chain = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the loop's own index on, so the value is not read again as an option. Whatever comes
    // next is taken as it is: "--out --chain" names the output "--chain" and does not choose the
    // chain mode.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--headless") headless = true;
    else if (a == "--script") o.script = value();
    else if (a == "--out") o.out = value();
    else if (a == "--settings") o.settings = value();
    else if (a == "--assets") o.assets = value();
    else if (a == "--record") o.record = value();
    else if (a == "--drive") o.drive = value();
    else if (a == "--chain") chain = true;
    else if (a == "--preview") o.preview = value();
    else if (a == "--hide") {
      std::string list = value();
      // Splits at commas and drops empty names. "a,,b" gives a with the comma at 1, nothing at 2,
      // and b with the end, 4, standing in for a comma; from then becomes 5, past the size, and
      // the loop ends.
      for (size_t from = 0; from <= list.size();) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        if (comma > from) o.hide.push_back(list.substr(from, comma - from));
        from = comma + 1;
      }
    }
    else if (a == "--rating-store") o.ratingStore = value();
    else if (a == "--player") {
      o.player = value();
      // Refused here, so that a misspelt word fails before any art is loaded.
      if (o.player != "ready" && o.player != "never" && o.player != "fail") throw UsageError("--player takes ready, never or fail");
    } else if (a == "--net") {
      o.net = value();
      if (o.net != "offline" && o.net != "online" && o.net != "real") throw UsageError("--net takes offline, online or real");
    } else if (a == "--size") {
      std::string s = value();
      // Splits at the first x; parseDim then refuses a side that is empty or holds more than a
      // number.
      size_t x = s.find('x');
      if (x == std::string::npos) throw UsageError("bad --size \"" + s + "\": expected WxH, e.g. 800x480");
      o.width = parseDim(s, 0, x);
      o.height = parseDim(s, x + 1, s.size());
      o.sizeGiven = true;
    } else if (a == "--help" || a == "-h") {
      // Stops at once: arguments after the help option are not looked at, while a bad one before
      // it has already been reported.
      throw UsageError("");
    } else {
      throw UsageError("unknown argument \"" + a + "\"");
    }
  }
  // The order decides when several modes are asked for: --chain wins over --headless, and
  // --headless over --preview. With none of them the mode stays Window.
  if (chain) {
    o.mode = Options::Mode::Chain;
  } else if (headless) {
    o.mode = Options::Mode::Headless;
    if (o.script.empty() || o.out.empty()) throw UsageError("--headless needs --script FILE and --out DIR");
  } else if (!o.preview.empty()) {
    o.mode = Options::Mode::Preview;
    if (o.out.empty()) throw UsageError("--preview needs --out FILE.png");
  } else if (!o.script.empty()) {
    throw UsageError("--script needs --headless");
  }
  // Has to wait until the mode is settled. It refuses --drive together with --chain as well.
  if (!o.drive.empty() && o.mode != Options::Mode::Window) throw UsageError("--drive plays in the window, not with --headless or --preview");
  return o;
}

}  // namespace app
