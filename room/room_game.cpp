/*
 * Connects the room to the app: registers its behaviour, resets its store and reports its state.
 * The report has the store in any case and adds view details once the room clip is found under
 * gameAll.
 */
#include "room_game.h"

#include <nlohmann/json.hpp>

#include "my_var.h"
#include "room_clip.h"

namespace room {

void bind(rt::Behaviours& b) { b.bind<RoomClip>(std::string(RoomClip::kClass)); }

void newGame() { store().newGame(); }

RoomClip* roomOf(rt::Clip& appRoot) {
  rt::Clip* shellClip = appRoot.clipChild("gameAll");
  rt::Clip* roomClip = shellClip ? shellClip->clipChild("games") : nullptr;
  return roomClip ? dynamic_cast<RoomClip*>(roomClip->behaviour()) : nullptr;
}

void addState(nlohmann::json& j, rt::Clip* appRoot) {
  j["store"] = store().toJson();
  RoomClip* r = appRoot ? roomOf(*appRoot) : nullptr;
  if (!r) return;
  std::string_view view = r->viewLabel();
  // Frame 1 has no view, so it is reported as null.
  j["view"] = view.empty() ? nlohmann::json(nullptr) : nlohmann::json(std::string(view));
  j["bar"] = r->bar().barNames();
  j["clock"] = r->clock().clockText();
  j["inputLocked"] = r->inputLocked();
}

}  // namespace room
