/*
 * Carries out parsed script commands one at a time against the runtime. Touches, keys and text are
 * queued on the runtime and then handled by deliver(), which runs a turn without moving the clock;
 * waits, holds, drags and settling move it through advanceTo(). Node paths are resolved when their
 * command runs, so they see the stage as earlier commands left it. Failures become a ScriptError
 * naming the script, which ends the run.
 */
#include "runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "automation/activity.h"
#include "automation/node_path.h"
#include "automation/state_file.h"
#include "core/text_content.h"
#include "core/utf8.h"

namespace rt {

Runner::Runner(Runtime& runtime, std::filesystem::path outDir, RunnerHooks hooks)
    : rt_(runtime), out_(std::move(outDir)), hooks_(std::move(hooks)) {}

void Runner::run(const std::vector<ScriptCommand>& script, const std::string& fileName) {
  std::error_code ec;
  std::filesystem::create_directories(out_, ec);
  if (ec) throw ScriptError(fileName + ": cannot create the output folder " + out_.string() + ": " + ec.message());
  using K = ScriptCommand::Kind;
  for (const auto& c : script) {
    // Once the app has ended only what looks at it still runs.
    if (rt_.quitRequested() && c.kind != K::State && c.kind != K::Tree && c.kind != K::Shot) continue;
    exec(c, fileName);
  }
}

void Runner::deliver() { rt_.turn(rt_.now()); }

void Runner::advanceTo(double until) {
  // This asks whether the hook is set, not what it answers; without it the clock can jump to the
  // target in one call.
  if (!hooks_.realRequestsPending) {
    rt_.advanceTo(until);
    return;
  }
  // While a request is out on the real network, the virtual clock runs no
  // faster than the real one, so an answer arrives at the game time it would
  // in play and a time limit ends the request as the game expects.
  using Clock = std::chrono::steady_clock;
  const double step = 1000.0 / 60.0;
  // Sleeping towards a fixed anchor keeps late wake-ups from adding up: with the anchor at game
  // time 500, the step to 550 wakes 50 ms of real time after the anchor, however long the earlier
  // sleeps took.
  std::optional<std::pair<Clock::time_point, double>> anchor;  // real and game time when pacing began
  while (rt_.now() < until && !rt_.quitRequested()) {
    const double next = std::min(until, rt_.now() + step);
    if (hooks_.realRequestsPending()) {
      if (!anchor) anchor.emplace(Clock::now(), rt_.now());
      std::this_thread::sleep_until(anchor->first + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double, std::milli>(next - anchor->second)));
    } else {
      // Game time runs free from here, so an old anchor would make the next request sleep through
      // all the time skipped meanwhile.
      anchor.reset();
    }
    rt_.advanceTo(next);
  }
}

void Runner::fail(const ScriptCommand& c, const std::string& fileName, const std::string& message) const {
  throw ScriptError(fileName + ":" + std::to_string(c.line) + ": " + message);
}

Node* Runner::resolve(const std::string& path, const ScriptCommand& c, const std::string& fileName) {
  Node* base = hooks_.pathBase ? hooks_.pathBase() : &rt_.stage();
  // A pathBase hook may return null, for instance before there is a root clip; that is reported
  // like a path that matches nothing.
  Node* n = base ? findByPath(*base, path) : nullptr;
  if (!n) fail(c, fileName, "no visible node at @" + path);
  return n;
}

Point Runner::centreOf(const std::string& path, const ScriptCommand& c, const std::string& fileName) {
  Rect b = visibleStageBounds(*resolve(path, c, fileName));
  if (b.isEmpty()) fail(c, fileName, "@" + path + " draws nothing to tap");
  return {b.x + b.width / 2, b.y + b.height / 2};
}

void Runner::type(const ScriptCommand& c, const std::string& fileName) {
  const TextContent* field = textFieldOf(resolve(c.path, c, fileName));
  if (!field || !field->editable()) fail(c, fileName, "@" + c.path + " is not an editable text field");
  // The focus as a player gives it, then each character as a keyboard sends it.
  Point p = centreOf(c.path, c, fileName);
  rt_.touchDown(p);
  deliver();
  rt_.touchUp(p);
  deliver();
  // nextCodepoint moves pos past one whole character, so a two-byte "é" goes out as a single input
  // and not as two broken halves. Handling each before the next lets the game react between
  // characters, and typing stops if one of them ends the app.
  for (size_t pos = 0; pos < c.text.size() && !rt_.quitRequested();) {
    size_t start = pos;
    nextCodepoint(c.text, pos);
    rt_.textInput(c.text.substr(start, pos - start));
    deliver();
  }
}

std::vector<std::string> Runner::stillRunning() {
  if (hooks_.stillRunning) return hooks_.stillRunning();
  Node* base = hooks_.pathBase ? hooks_.pathBase() : &rt_.stage();
  // With no base there is nothing to wait for, so the game counts as settled.
  return base ? activityUnder(rt_, *base, *base) : std::vector<std::string>{};
}

void Runner::settle(const ScriptCommand& c, const std::string& fileName) {
  const double until = rt_.now() + c.ms;
  const double step = 1000.0 / 60.0;  // one display refresh
  for (;;) {
    // Activity is looked at before the deadline, so a game that comes to rest exactly at the limit
    // still passes, and a limit of 0 passes if nothing is running already.
    std::vector<std::string> running = stillRunning();
    if (running.empty() || rt_.quitRequested()) return;
    if (rt_.now() >= until) {
      std::string what;
      for (const std::string& r : running) what += (what.empty() ? "" : "; ") + r;
      char ms[32];
      std::snprintf(ms, sizeof ms, "%g", c.ms);
      fail(c, fileName, std::string("the game did not settle within ") + ms + " ms; still running: " + what);
    }
    advanceTo(std::min(until, rt_.now() + step));
  }
}

void Runner::writeJson(const std::string& name, const nlohmann::json& j, const ScriptCommand& c,
                       const std::string& fileName) {
  std::filesystem::path p = out_ / (name + ".json");
  std::ofstream f(p);
  f << j.dump(2) << "\n";
  // Checked after writing, so a file that could not be opened is caught here too: output to a
  // failed stream leaves it failed.
  if (!f) throw ScriptError(fileName + ":" + std::to_string(c.line) + ": cannot write " + p.string());
}

void Runner::exec(const ScriptCommand& c, const std::string& fileName) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Wait:
      advanceTo(rt_.now() + c.ms);
      break;
    case K::Tap: {
      Point p = c.path.empty() ? Point{c.x, c.y} : centreOf(c.path, c, fileName);
      rt_.touchDown(p);
      deliver();
      rt_.touchUp(p);
      deliver();
      break;
    }
    case K::Down: rt_.touchDown(c.path.empty() ? Point{c.x, c.y} : centreOf(c.path, c, fileName)); deliver(); break;
    case K::Move: rt_.touchMove({c.x, c.y}); deliver(); break;
    // With a path, the node is looked up at release, so it must still be visible and draw
    // something then, wherever the press began.
    case K::Up: rt_.touchUp(c.path.empty() ? Point{c.x, c.y} : centreOf(c.path, c, fileName)); deliver(); break;
    case K::Hold: {
      Point p = centreOf(c.path, c, fileName);
      rt_.touchDown(p);
      deliver();
      advanceTo(rt_.now() + c.ms);
      rt_.touchUp(p);
      deliver();
      break;
    }
    case K::Drag: {
      Point from = centreOf(c.path, c, fileName);
      // Both ends are fixed before the press, so a node that follows the finger or vanishes when
      // picked up does not change the drag's course.
      Point to = centreOf(c.path2, c, fileName);
      rt_.touchDown(from);
      deliver();
      const double step = 1000.0 / 60.0;
      // A 40 ms drag is 2.4 refreshes, so it takes 3 steps of about 13.3 ms each. A drag of 0 ms
      // still makes one move, straight to the target.
      int steps = std::max(1, static_cast<int>(std::ceil(c.ms / step)));
      for (int i = 1; i <= steps && !rt_.quitRequested(); ++i) {
        advanceTo(rt_.now() + c.ms / steps);
        // The last step has t = 1, so the finger is moved onto the target before it is lifted
        // there.
        double t = static_cast<double>(i) / steps;
        rt_.touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        deliver();
      }
      rt_.touchUp(to);
      deliver();
      break;
    }
    case K::Type: type(c, fileName); break;
    case K::Text: rt_.textInput(c.text); deliver(); break;
    case K::Key:
      // Anything but the two names tested is Back; the parser lets through no fourth name.
      rt_.keyDown(c.name == "tab" ? Key::Tab : c.name == "backspace" ? Key::Backspace : Key::Back);
      deliver();
      break;
    case K::Focus: rt_.focus(c.name == "gained"); deliver(); break;
    case K::Resize: rt_.resize(static_cast<int>(c.x), static_cast<int>(c.y)); deliver(); break;
    case K::Settle: settle(c, fileName); break;
    case K::Shot: {
      if (!hooks_.shot) fail(c, fileName, "screenshots are not available in this build");
      // A file that cannot be written stops the run at its line, as every other refusal does.
      try {
        hooks_.shot(out_ / (c.name + ".png"));
      } catch (const std::exception& e) {
        fail(c, fileName, e.what());
      }
      break;
    }
    case K::State: writeJson(c.name, stateJson(), c, fileName); break;
    case K::Tree: writeJson(c.name, treeJson(rt_.stage()), c, fileName); break;
  }
}

nlohmann::json Runner::stateJson() {
  return stateFileJson(rt_, {hooks_.gameState, hooks_.takeSounds, hooks_.takeUrls, hooks_.pathBase,
                             [this] { return stillRunning(); }});
}

// Walks the whole subtree, invisible nodes included, with bounds in stage coordinates. Frame and
// label appear just for clips, the text fields where textFieldOf finds one, and children where
// there are some, so a reader must allow for missing keys.
nlohmann::json Runner::treeJson(const Node& n) {
  nlohmann::json j;
  j["name"] = n.name();
  j["class"] = std::string(n.className());
  if (const Clip* c = n.asClip()) {
    j["frame"] = c->currentFrame();
    j["label"] = std::string(c->currentLabel());
  }
  j["visible"] = n.visible();
  j["alpha"] = n.alpha();
  j["mouseEnabled"] = n.mouseEnabled();
  j["mouseChildren"] = n.mouseChildren();
  Rect b = n.stageBounds();
  j["bounds"] = {b.x, b.y, b.width, b.height};
  if (const TextContent* t = textFieldOf(&n)) {
    j["text"] = t->text();
    j["editable"] = t->editable();
    j["focus"] = t->hasFocus();
  }
  if (n.numChildren() > 0) {
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& k : n.children()) kids.push_back(treeJson(*k));
    j["children"] = std::move(kids);
  }
  return j;
}

}  // namespace rt
