// The room's chain of steps as JSON, for tests that play the room elsewhere
// than in this process (the browser's playthrough) and check it step by step
// against the one table.
#include <iostream>
#include <nlohmann/json.hpp>

#include "modes.h"
#include "puzzles/chain.h"
#include "room/views.h"

namespace app {

namespace {

nlohmann::json names(const std::vector<std::string_view>& list) {
  nlohmann::json a = nlohmann::json::array();
  for (std::string_view n : list) a.push_back(std::string(n));
  return a;
}

}  // namespace

int printChain(std::ostream& out) {
  nlohmann::json steps = nlohmann::json::array();
  for (const puzzles::ChainStep& s : puzzles::chain()) {
    const room::View* where = room::viewOfLabel(s.view);
    steps.push_back({{"row", s.row},
                     {"view", std::string(s.view)},
                     {"window", where && where->kind == room::ViewKind::Window},
                     {"does", std::string(s.does)},
                     {"needItems", names(s.needItems)},
                     {"needFields", names(s.needFields)},
                     {"sets", names(s.sets)},
                     {"gives", names(s.gives)},
                     {"uses", names(s.uses)}});
  }
  nlohmann::json frames = nlohmann::json::object();
  for (const room::View& v : room::views()) frames[std::string(v.label)] = room::frameOfView(v.label);
  out << nlohmann::json{{"steps", steps}, {"frames", frames}}.dump(1) << "\n";
  return out ? 0 : 1;
}

}  // namespace app
