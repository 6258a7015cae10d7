/*
 * Plays a runner script through the window's controls, with the time passed in by the caller. Each
 * call of pass() runs the input that is due, then waits, settles or begins the next command, and
 * returns when it wants to be called again. Beginning a command turns it into timed acts in a
 * queue, and the next command starts only when that queue is empty. start() has to supply the
 * runtime and the game first; until then a pass does nothing.
 */
#include "window_drive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "automation/node_path.h"
#include "automation/state_file.h"
#include "core/text_content.h"
#include "core/utf8.h"

namespace app {

namespace {

constexpr double kPollMs = 20;  // how often a waiting command looks again
// The answer when no further pass is needed: before start() and after the script's end.
constexpr double kNever = std::numeric_limits<double>::infinity();

// %g leaves out needless zeros: 10000 stays "10000", where std::to_string would give
// "10000.000000".
std::string ms(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

WindowDrive::WindowDrive(std::vector<rt::ScriptCommand> script, std::string fileName, std::filesystem::path out)
    : script_(std::move(script)), fileName_(std::move(fileName)), out_(std::move(out)) {
  using K = rt::ScriptCommand::Kind;
  // The whole script is checked up front, so a command that cannot be played is refused before any
  // input is sent.
  for (const rt::ScriptCommand& c : script_)
    if (c.kind == K::Focus || c.kind == K::Resize) fail(c, "the window plays no `focus` or `resize`: a player does those");
  if (!out_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(out_, ec);
    if (ec) throw rt::ScriptError(fileName_ + ": cannot create the output folder " + out_.string() + ": " + ec.message());
  }
}

// Only the addresses are kept, so both objects must outlive the passes.
void WindowDrive::start(rt::Runtime& runtime, Game& game) {
  rt_ = &runtime;
  game_ = &game;
}

// Always throws, so callers need no return after it. The message begins with the file name and the
// command's line.
void WindowDrive::fail(const rt::ScriptCommand& c, const std::string& message) const {
  throw rt::ScriptError(fileName_ + ":" + std::to_string(c.line) + ": " + message);
}

rt::Node* WindowDrive::find(const std::string& path) const {
  rt::Node* base = game_->root();
  return base ? rt::findByPath(*base, path) : nullptr;
}

// Returns false, leaving `at` alone, when the node is missing or nothing of it shows. Visible
// bounds starting at x 100 and 40 wide give 120.
bool WindowDrive::centre(const std::string& path, rt::Point& at) const {
  rt::Node* n = find(path);
  rt::Rect b = n ? rt::visibleStageBounds(*n) : rt::Rect{};
  if (b.isEmpty()) return false;
  at = {b.x + b.width / 2, b.y + b.height / 2};
  return true;
}

void WindowDrive::writeState(const rt::ScriptCommand& c) const {
  if (out_.empty()) return;
  // The two empty functions stand where the browser's version passes its sounds and opened
  // addresses; this state file is given neither.
  nlohmann::json j = rt::stateFileJson(*rt_, {[this] { return game_->state(); }, {}, {},
                                              [this]() -> rt::Node* { return game_->root(); },
                                              [this] { return game_->stillRunning(); }});
  std::filesystem::path p = out_ / (c.name + ".json");
  std::ofstream f(p);
  f << j.dump(2) << "\n";
  if (!f) fail(c, "cannot write " + p.string());
}

// Returns false when a target does not show yet, and pass() then tries the same command again.
// Each case looks for its targets before it queues anything, so a retry never doubles a press.
bool WindowDrive::begin(const rt::ScriptCommand& c, double now, rt::WindowControl& control) {
  using K = rt::ScriptCommand::Kind;
  // Appends without sorting. pass() looks at the front alone, so each case must add its acts in
  // rising order of time.
  auto at = [&](double t, std::function<void(rt::WindowControl&)> run) { acts_.push_back({t, std::move(run)}); };
  rt::Point p, to;
  // The point of a tap, down or up: a node's centre once it shows, or the script's.
  auto point = [&]() {
    if (c.path.empty()) {
      p = {c.x, c.y};
      return true;
    }
    return centre(c.path, p);
  };
  switch (c.kind) {
    case K::Wait: waitUntil_ = now + c.ms; break;
    case K::Tap:
      if (!point()) return false;
      at(now, [p](rt::WindowControl& w) { w.press(p); });
      at(now + kTapMs, [p](rt::WindowControl& w) { w.release(p); });
      break;
    case K::Down:
      if (!point()) return false;
      at(now, [p](rt::WindowControl& w) { w.press(p); });
      break;
    case K::Move: at(now, [q = rt::Point{c.x, c.y}](rt::WindowControl& w) { w.move(q); }); break;
    case K::Up:
      if (!point()) return false;
      at(now, [p](rt::WindowControl& w) { w.release(p); });
      break;
    case K::Hold:
      if (!centre(c.path, p)) return false;
      at(now, [p](rt::WindowControl& w) { w.press(p); });
      at(now + c.ms, [p](rt::WindowControl& w) { w.release(p); });
      break;
    case K::Drag: {
      // Both ends must show before the press, so a drag does not start without a place to go.
      if (!centre(c.path, p) || !centre(c.path2, to)) return false;
      at(now, [p](rt::WindowControl& w) { w.press(p); });
      // At least one step, even for a drag of 0 ms. With 3 steps over 300 ms the moves come at
      // 100, 200 and 300 ms; the last one reaches the target just before the release, which is due
      // at the same time.
      const int steps = std::max(1, static_cast<int>(std::ceil(c.ms / kMoveMs)));
      for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        rt::Point q{p.x + (to.x - p.x) * t, p.y + (to.y - p.y) * t};
        at(now + c.ms * t, [q](rt::WindowControl& w) { w.move(q); });
      }
      at(now + c.ms, [to](rt::WindowControl& w) { w.release(to); });
      break;
    }
    case K::Type: {
      const rt::TextContent* field = rt::textFieldOf(find(c.path));
      if (!field || !centre(c.path, p)) return false;
      // A field that has not appeared is waited for, but one that shows and cannot be edited fails
      // at once.
      if (!field->editable()) fail(c, "@" + c.path + " is not an editable text field");
      at(now, [p](rt::WindowControl& w) { w.press(p); });
      double t = now + kTapMs;
      at(t, [p](rt::WindowControl& w) { w.release(p); });
      // Cuts the text at whole characters: nextCodepoint moves pos past one, so a two-byte é is
      // sent as one piece. The first character comes kTypeMs after the release, each further one
      // kTypeMs later.
      for (size_t pos = 0; pos < c.text.size();) {
        size_t from = pos;
        rt::nextCodepoint(c.text, pos);
        t += kTypeMs;
        at(t, [one = c.text.substr(from, pos - from)](rt::WindowControl& w) { w.text(one); });
      }
      break;
    }
    case K::Text: at(now, [text = c.text](rt::WindowControl& w) { w.text(text); }); break;
    case K::Key: {
      rt::Key k = c.name == "tab" ? rt::Key::Tab : c.name == "backspace" ? rt::Key::Backspace : rt::Key::Back;
      at(now, [k](rt::WindowControl& w) { w.key(k); });
      break;
    }
    case K::Settle:
      // Points into script_, so the list must not change while the game is settling. The waiting
      // itself happens in pass().
      settling_ = &c;
      settleUntil_ = now + c.ms;
      break;
    case K::State:
      control.mark(now, "state " + c.name);
      writeState(c);
      break;
    // Nothing is played for these, and the script moves on. Focus and Resize were already refused
    // in the constructor.
    case K::Shot:
    case K::Tree:
    case K::Focus:
    case K::Resize: break;
  }
  return true;
}

// The loop lets commands that take no time follow each other within one pass. A tap begun at 1000
// goes round once more: its press is due and runs at once, and the pass returns 1000 + kTapMs for
// the release.
double WindowDrive::pass(double clockMs, rt::WindowControl& control) {
  if (!game_ || closed_) return kNever;
  for (;;) {
    if (!acts_.empty()) {
      if (acts_.front().at > clockMs) return acts_.front().at;
      // Acts due at the same time run together in the order they were queued; a late pass catches
      // up on all that are overdue.
      while (!acts_.empty() && acts_.front().at <= clockMs) {
        acts_.front().run(control);
        acts_.pop_front();
      }
      // The game gets this input in the next pass; what follows looks after that.
      return acts_.empty() ? clockMs : acts_.front().at;
    }
    if (clockMs < waitUntil_) return waitUntil_;
    if (settling_) {
      std::vector<std::string> running = game_->stillRunning();
      // A game that has asked to quit counts as settled, whatever still runs.
      if (!running.empty() && !rt_->quitRequested()) {
        // The deadline is only looked at while something runs, so a game found settled at or after
        // it still passes.
        if (clockMs >= settleUntil_) {
          std::string what;
          for (const std::string& r : running) what += (what.empty() ? "" : "; ") + r;
          fail(*settling_, "the game did not settle within " + ms(settling_->ms) + " ms; still running: " + what);
        }
        return clockMs + kPollMs;
      }
      settling_ = nullptr;
    }
    if (next_ == script_.size()) {
      // Remembered so that the window is asked to close only once.
      closed_ = true;
      control.close();
      return kNever;
    }
    const rt::ScriptCommand& c = script_[next_];
    // A negative value means the command has not been tried yet. The first try's time is kept over
    // the retries, so kShowMs counts from there.
    if (since_ < 0) since_ = clockMs;
    if (!begin(c, clockMs, control)) {
      if (clockMs - since_ >= kShowMs) {
        std::string path = c.path;
        rt::Point unused;
        // For a drag, names the end that is missing: if the start shows, it must be the target.
        if (!c.path2.empty() && centre(c.path, unused)) path = c.path2;
        fail(c, "nothing visible at @" + path + " within " + ms(kShowMs) + " ms");
      }
      return clockMs + kPollMs;
    }
    ++next_;
    // Resets the clock for the next command, which gets its full time to find its target.
    since_ = -1;
  }
}

}  // namespace app
