#pragma once
// Every text field the art places in the symbols reached from a root class.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/library.h"

namespace fixture {

struct PlacedText {
  std::string cls;  // the symbol that places it
  const rt::Placement* placement;
};

// Walks the clips reachable from `root`, leaving out the classes in `skip`.
// A class the art names but does not define comes back in `missing`.
inline std::vector<PlacedText> textFields(const rt::Library& lib, const std::string& root,
                                          const std::set<std::string>& skip, std::vector<std::string>& missing) {
  std::vector<PlacedText> out;
  std::vector<std::string> todo = {root};
  std::set<std::string> seen;
  while (!todo.empty()) {
    std::string cls = todo.back();
    todo.pop_back();
    if (skip.count(cls) || !seen.insert(cls).second) continue;
    const rt::SymbolDef* def = lib.symbol(cls);
    if (!def) {
      missing.push_back(cls);
      continue;
    }
    for (const rt::Layer& layer : def->layers)
      for (const rt::Placement& p : layer.placements) {
        if (p.kind == rt::Placement::Kind::Clip) todo.push_back(p.ref);
        if (p.kind == rt::Placement::Kind::Text) out.push_back({cls, &p});
      }
  }
  return out;
}

}  // namespace fixture
