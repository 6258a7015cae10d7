/*
 * Turns script text into a list of commands, one per line that is not blank. Each line loses its
 * comment, is split at white space and then read by a LineParser, which checks the words and
 * throws a ScriptError with file and line at the first fault. Since the list is returned only once
 * the whole input has been read, a mistake on the last line stops the script before anything in it
 * runs. Paths are checked for form alone; whether a node exists is found out when the command
 * runs.
 */
#include "script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "core/utf8.h"

namespace rt {

namespace {

// Splitting at white space, with no quoting, means an argument cannot hold a space; a text writes
// one as \x20.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream ss(line);
  std::string w;
  while (ss >> w) out.push_back(w);
  return out;
}

// Reads the words of one line, where w[0] is the command and arguments start at 1. It keeps
// references to the caller's variables, so it must not outlive them. The readers index w without a
// check: call arity(), or test the size, before them.
struct LineParser {
  const std::string& file;
  int line;
  const std::vector<std::string>& w;

  [[noreturn]] void fail(const std::string& msg) const {
    throw ScriptError(file + ":" + std::to_string(line) + ": " + msg);
  }
  void arity(size_t min, size_t max, const char* usage) const {
    // The subtraction is unsigned and would wrap for an empty list, which parseScript rules out by
    // skipping lines without words.
    if (w.size() - 1 < min || w.size() - 1 > max) fail(std::string("expected: ") + usage);
  }
  double number(size_t i, bool nonNegative = false) const {
    const std::string& s = w[i];
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that does not fit, so comparing the end refuses
    // "12ms". It also accepts "inf" and "nan", which the last test turns away.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) fail("not a number: \"" + shown(s) + "\"");
    if (nonNegative && v < 0) fail("must not be negative: \"" + shown(s) + "\"");
    return v;
  }
  // A stage coordinate.
  double position(size_t i) const {
    double v = number(i);
    if (std::fabs(v) > kScriptLimits.farthest)
      fail("a position lies within " + whole(kScriptLimits.farthest) + " of the stage's origin, not \"" + w[i] + "\"");
    return v;
  }
  // A time in ms: wait, hold, drag, settle.
  double time(size_t i) const {
    double v = number(i, true);
    if (v > kScriptLimits.longestMs)
      fail("a time is at most " + whole(kScriptLimits.longestMs) + " ms (an hour), not \"" + w[i] + "\"");
    return v;
  }
  std::string path(size_t i) const {
    const std::string& s = w[i];
    if (s.size() < 2 || s[0] != '@') fail("expected a node path like @gameAll.games.mc1, got \"" + shown(s) + "\"");
    if (s.size() - 1 > kScriptLimits.longestPath)
      fail("a node path is at most " + std::to_string(kScriptLimits.longestPath) + " characters long");
    std::string_view rest(s);
    rest.remove_prefix(1);
    size_t levels = 0;
    for (;;) {
      const size_t dot = rest.find('.');
      // Without a further dot, substr takes all that is left: "a.b" gives "a", then "b". After
      // "a." an empty rest remains, and the next round refuses it.
      const std::string_view level = rest.substr(0, dot);
      if (level.empty()) fail("\"" + s + "\" has an empty level: a dot at its start or end, or two together");
      if (level != "*" && level != "**" && level.find('*') != std::string_view::npos)
        fail("in \"" + s + "\", * stands for a whole name (or ** for any run of levels), not part of one");
      if (++levels > kScriptLimits.deepestPath)
        fail("a node path has at most " + std::to_string(kScriptLimits.deepestPath) + " levels");
      if (dot == std::string_view::npos) break;
      rest.remove_prefix(dot + 1);
    }
    // The @ is dropped here; the runner puts it back in its messages.
    return s.substr(1);
  }
  // A word as a message shows it: cut short when it is long.
  static std::string shown(const std::string& s) { return s.size() <= 60 ? s : s.substr(0, 57) + "..."; }
  static std::string whole(double v) { return std::to_string(static_cast<long long>(v)); }
  // One word of text with its escapes resolved; it must be UTF-8.
  std::string text(size_t i) const {
    const std::string& s = w[i];
    std::string out;
    for (size_t k = 0; k < s.size(); ++k) {
      if (s[k] != '\\') {
        out += s[k];
        continue;
      }
      if (k + 1 < s.size() && s[k + 1] == '\\') {
        out += '\\';
        ++k;
        continue;
      }
      // Gives -1 past the end as well as for other characters, so a cut-off "\x4" ends in the
      // error below instead of reading beyond the word.
      auto hex = [&](size_t at) -> int {
        if (at >= s.size()) return -1;
        char c = s[at];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      if (k + 1 < s.size() && s[k + 1] == 'x' && hex(k + 2) >= 0 && hex(k + 3) >= 0) {
        // Each escape is one byte, not one character: \x41 gives 4 * 16 + 1 = 65, an "A", while
        // "é" needs \xC3\xA9. That is why UTF-8 is checked only once the whole word is put
        // together.
        out += static_cast<char>(hex(k + 2) * 16 + hex(k + 3));
        k += 3;
        continue;
      }
      fail("in a text, a backslash starts \"\\\\\" or \"\\xHH\", not \"" + s.substr(k, 4) + "\"");
    }
    if (!validUtf8(out)) fail("the text is not UTF-8: \"" + shown(s) + "\"");
    // Counts the bytes after escapes are resolved, so \x41 counts as one and not four.
    if (out.size() > kScriptLimits.longestText)
      fail("a text is at most " + std::to_string(kScriptLimits.longestText) + " bytes long");
    return out;
  }
  static bool validUtf8(const std::string& s) {
    for (size_t k = 0; k < s.size();) {
      size_t start = k;
      // The decoder answers broken input with the replacement character, but a text may also hold
      // that character itself. Comparing the bytes read with its proper encoding tells the two
      // apart.
      if (nextCodepoint(s, k) == kReplacementChar && s.compare(start, k - start, "\xEF\xBF\xBD") != 0) return false;
    }
    return true;
  }
  std::string name(size_t i) const {
    const std::string& s = w[i];
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
    for (char c : s)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
        fail("a name may hold letters, digits, '_', '-' and '.', not \"" + shown(s) + "\"");
    // It names a file in the output folder; file systems take little more.
    if (s.size() > kScriptLimits.longestName)
      fail("a name is at most " + std::to_string(kScriptLimits.longestName) + " characters long");
    // The characters allowed above already leave out slashes, so with this a name cannot lead out
    // of the output folder. s[0] exists because words() yields no empty word.
    if (s.find("..") != std::string::npos || s[0] == '.') fail("a name may not start with '.' or hold \"..\"");
    return s;
  }
};

}  // namespace

std::vector<ScriptCommand> parseScript(std::istream& in, const std::string& fileName) {
  std::vector<ScriptCommand> out;
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A # starts a comment anywhere in the line, even inside a word; a text that needs one writes
    // \x23.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    auto w = words(raw);
    if (w.empty()) continue;
    LineParser p{fileName, lineNo, w};
    ScriptCommand c;
    c.line = lineNo;
    const std::string& cmd = w[0];
    if (cmd == "wait") {
      p.arity(1, 1, "wait MS");
      // The kind is not set here, so this relies on a new ScriptCommand being a wait.
      c.ms = p.time(1);
    } else if (cmd == "tap") {
      c.kind = ScriptCommand::Kind::Tap;
      // One argument is taken as a path, so "tap 100" is refused for lacking the @, and not for a
      // missing Y.
      if (w.size() == 2) {
        c.path = p.path(1);
      } else {
        p.arity(2, 2, "tap X Y or tap @PATH");
        c.x = p.position(1);
        c.y = p.position(2);
      }
    } else if (cmd == "down" || cmd == "up") {
      c.kind = cmd == "down" ? ScriptCommand::Kind::Down : ScriptCommand::Kind::Up;
      if (w.size() == 2) {
        c.path = p.path(1);
      } else {
        p.arity(2, 2, (cmd + " X Y or " + cmd + " @PATH").c_str());
        c.x = p.position(1);
        c.y = p.position(2);
      }
    } else if (cmd == "move") {
      c.kind = ScriptCommand::Kind::Move;
      p.arity(2, 2, "move X Y");
      c.x = p.position(1);
      c.y = p.position(2);
    } else if (cmd == "hold") {
      c.kind = ScriptCommand::Kind::Hold;
      p.arity(2, 2, "hold @PATH MS");
      c.path = p.path(1);
      c.ms = p.time(2);
    } else if (cmd == "type") {
      c.kind = ScriptCommand::Kind::Type;
      p.arity(2, 2, "type @PATH TEXT (TEXT is one word)");
      c.path = p.path(1);
      c.text = p.text(2);
    } else if (cmd == "text") {
      c.kind = ScriptCommand::Kind::Text;
      p.arity(1, 1, "text TEXT (TEXT is one word)");
      c.text = p.text(1);
    } else if (cmd == "settle") {
      c.kind = ScriptCommand::Kind::Settle;
      p.arity(0, 1, "settle [MAX_MS]");
      // Here w counts the command too, so size 2 means that a limit was given.
      c.ms = w.size() == 2 ? p.time(1) : kSettleMs;
    } else if (cmd == "drag") {
      c.kind = ScriptCommand::Kind::Drag;
      p.arity(2, 3, "drag @FROM @TO [MS]");
      c.path = p.path(1);
      c.path2 = p.path(2);
      c.ms = w.size() == 4 ? p.time(3) : 300;
    } else if (cmd == "key") {
      c.kind = ScriptCommand::Kind::Key;
      p.arity(1, 1, "key back, key tab or key backspace");
      if (w[1] != "back" && w[1] != "tab" && w[1] != "backspace")
        p.fail("unknown key \"" + LineParser::shown(w[1]) + "\" (known: back, tab, backspace)");
      c.name = w[1];
    } else if (cmd == "focus") {
      c.kind = ScriptCommand::Kind::Focus;
      p.arity(1, 1, "focus lost or focus gained");
      if (w[1] != "lost" && w[1] != "gained")
        p.fail("expected focus lost or focus gained, got \"" + LineParser::shown(w[1]) + "\"");
      c.name = w[1];
    } else if (cmd == "resize") {
      c.kind = ScriptCommand::Kind::Resize;
      p.arity(2, 2, "resize W H");
      c.x = p.number(1, true);
      c.y = p.number(2, true);
      // Whole numbers are required because the runner casts both to int, which would otherwise
      // drop a fraction silently.
      if (c.x < 1 || c.y < 1 || c.x > 16384 || c.y > 16384 || c.x != std::floor(c.x) || c.y != std::floor(c.y))
        p.fail("a stage size is two whole numbers from 1 to 16384");
    } else if (cmd == "shot" || cmd == "state" || cmd == "tree") {
      c.kind = cmd == "shot" ? ScriptCommand::Kind::Shot : cmd == "state" ? ScriptCommand::Kind::State : ScriptCommand::Kind::Tree;
      p.arity(1, 1, (cmd + " NAME").c_str());
      c.name = p.name(1);
    } else {
      p.fail("unknown command \"" + LineParser::shown(cmd) + "\"");
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace rt
