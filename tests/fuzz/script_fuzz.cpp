// The runner's script parser, as a player's bug report reaches it: any bytes.
// A script is refused with its file and line, or every command it yields can be
// run in bounded time: its numbers are in range and each path resolves (or
// fails to) on a tree of a few hundred nodes without deep recursion.
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "automation/node_path.h"
#include "headless/script.h"

namespace {

// Three names at every level, the middle one hidden on odd levels.
std::shared_ptr<rt::Node> makeTree(int depth) {
  auto n = std::make_shared<rt::Node>("n");
  if (depth == 0) return n;
  for (const char* name : {"gameAll", "games", ""}) {
    auto c = makeTree(depth - 1);
    c->setName(name);
    if (depth % 2 == 1 && std::string(name) == "games") c->setVisible(false);
    n->addChild(c);
  }
  return n;
}

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::shared_ptr<rt::Node> tree = makeTree(5);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<rt::ScriptCommand> script;
  try {
    script = rt::parseScript(in, "report.txt");
  } catch (const rt::ScriptError& e) {
    if (std::string(e.what()).rfind("report.txt:", 0) != 0) broken("a refusal without the file and line", e.what());
    return 0;
  }
  for (const rt::ScriptCommand& c : script) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.ms)) broken("a number that is not finite");
    if (c.ms < 0 || c.ms > rt::kScriptLimits.longestMs) broken("a time past the limit");
    if (std::fabs(c.x) > rt::kScriptLimits.farthest || std::fabs(c.y) > rt::kScriptLimits.farthest)
      broken("a position past the limit");
    if (c.name.size() > rt::kScriptLimits.longestName) broken("a name past the limit");
    for (const std::string* p : {&c.path, &c.path2}) {
      if (p->empty()) continue;
      if (p->size() > rt::kScriptLimits.longestPath) broken("a path past the limit");
      if (p->front() == '.' || p->back() == '.' || p->find("..") != std::string::npos) broken("an empty level");
      rt::findByPath(*tree, *p);
    }
  }
  return 0;
}
