/*
 * Builds the state object in layers. The game's callback supplies the first fields, gaps among the
 * expected ones become null, and the fields set afterwards replace any game field of the same
 * name. A source callback that is unset is not called; its field becomes null or an empty array
 * instead.
 */
#include "state_file.h"

#include "node_path.h"

namespace rt {

nlohmann::json stateFileJson(const Runtime& runtime, const StateSources& sources) {
  nlohmann::json j = sources.gameState ? sources.gameState() : nlohmann::json::object();
  for (const char* key : {"screen", "view", "store", "bar", "pause", "gameDisable", "backButOpt", "netStatus",
                          "clock", "inputLocked"})
    if (!j.contains(key)) j[key] = nullptr;
  const Stage& stage = runtime.stage();
  Node* base = sources.pathBase ? sources.pathBase() : nullptr;
  Node* focus = stage.focus();
  const Node& from = base ? *base : static_cast<const Node&>(stage);
  std::string path = focus ? nodePath(*focus, from) : std::string();
  // nodePath gives "" for a node not below its base, so the focus is tried again from the stage;
  // if that is empty too, textFocus is null.
  if (focus && path.empty()) path = nodePath(*focus, stage);  // a field outside the game's root
  j["textFocus"] = path.empty() ? nlohmann::json(nullptr) : nlohmann::json(path);
  j["running"] = sources.stillRunning ? nlohmann::json(sources.stillRunning()) : nlohmann::json(nullptr);
  j["sounds"] = sources.takeSounds ? sources.takeSounds() : nlohmann::json::array();
  j["urls"] = sources.takeUrls ? sources.takeUrls() : nlohmann::json::array();
  j["time"] = runtime.now();
  j["ended"] = runtime.quitRequested();
  return j;
}

nlohmann::json soundNote(const std::string& id, ChannelId channel, const char* event, double volume, double at) {
  return {{"id", id}, {"channel", channel}, {"event", event}, {"volume", volume}, {"at", at}};
}

}  // namespace rt
