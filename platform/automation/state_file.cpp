#include "state_file.h"

namespace rt {

nlohmann::json stateFileJson(const Runtime& runtime, const StateSources& sources) {
  nlohmann::json j = sources.gameState ? sources.gameState() : nlohmann::json::object();
  for (const char* key : {"screen", "view", "store", "bar", "pause", "gameDisable", "backButOpt", "netStatus",
                          "clock", "inputLocked"})
    if (!j.contains(key)) j[key] = nullptr;
  j["sounds"] = sources.takeSounds ? sources.takeSounds() : nlohmann::json::array();
  j["urls"] = sources.takeUrls ? sources.takeUrls() : nlohmann::json::array();
  j["time"] = runtime.now();
  j["ended"] = runtime.quitRequested();
  return j;
}

}  // namespace rt
