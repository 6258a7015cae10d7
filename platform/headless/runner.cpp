#include "runner.h"

#include <cmath>
#include <fstream>

#include "automation/node_path.h"
#include "automation/state_file.h"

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

void Runner::settle() { rt_.turn(rt_.now()); }

Point Runner::centreOf(const std::string& path, const ScriptCommand& c, const std::string& fileName) {
  Node* base = hooks_.pathBase ? hooks_.pathBase() : &rt_.stage();
  Node* n = base ? findByPath(*base, path) : nullptr;
  if (!n)
    throw ScriptError(fileName + ":" + std::to_string(c.line) + ": no visible node at @" + path);
  Rect b = visibleStageBounds(*n);
  if (b.isEmpty())
    throw ScriptError(fileName + ":" + std::to_string(c.line) + ": @" + path + " draws nothing to tap");
  return {b.x + b.width / 2, b.y + b.height / 2};
}

void Runner::writeJson(const std::string& name, const nlohmann::json& j, const ScriptCommand& c,
                       const std::string& fileName) {
  std::filesystem::path p = out_ / (name + ".json");
  std::ofstream f(p);
  f << j.dump(2) << "\n";
  if (!f) throw ScriptError(fileName + ":" + std::to_string(c.line) + ": cannot write " + p.string());
}

void Runner::exec(const ScriptCommand& c, const std::string& fileName) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Wait:
      rt_.advanceTo(rt_.now() + c.ms);
      break;
    case K::Tap: {
      Point p = c.path.empty() ? Point{c.x, c.y} : centreOf(c.path, c, fileName);
      rt_.touchDown(p);
      settle();
      rt_.touchUp(p);
      settle();
      break;
    }
    case K::Down: rt_.touchDown({c.x, c.y}); settle(); break;
    case K::Move: rt_.touchMove({c.x, c.y}); settle(); break;
    case K::Up: rt_.touchUp({c.x, c.y}); settle(); break;
    case K::Drag: {
      Point from = centreOf(c.path, c, fileName);
      Point to = centreOf(c.path2, c, fileName);
      rt_.touchDown(from);
      settle();
      const double step = 1000.0 / 60.0;
      int steps = std::max(1, static_cast<int>(std::ceil(c.ms / step)));
      for (int i = 1; i <= steps && !rt_.quitRequested(); ++i) {
        rt_.advanceTo(rt_.now() + c.ms / steps);
        double t = static_cast<double>(i) / steps;
        rt_.touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        settle();
      }
      rt_.touchUp(to);
      settle();
      break;
    }
    case K::Key: rt_.keyDown(Key::Back); settle(); break;
    case K::Focus: rt_.focus(c.name == "gained"); settle(); break;
    case K::Resize: rt_.resize(static_cast<int>(c.x), static_cast<int>(c.y)); settle(); break;
    case K::Shot: {
      if (!hooks_.shot)
        throw ScriptError(fileName + ":" + std::to_string(c.line) + ": screenshots are not available in this build");
      hooks_.shot(out_ / (c.name + ".png"));
      break;
    }
    case K::State: writeJson(c.name, stateJson(), c, fileName); break;
    case K::Tree: writeJson(c.name, treeJson(rt_.stage()), c, fileName); break;
  }
}

nlohmann::json Runner::stateJson() {
  return stateFileJson(rt_, {hooks_.gameState, hooks_.takeSounds, hooks_.takeUrls, hooks_.pathBase});
}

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
