/*
 * Ties the game's behaviours to the class names of the art, puts the root clip on the stage and
 * reads the running game back as JSON. bind must come before start, because the root is created by
 * its class name. The snapshot walks down from the root through "gameAll" to "games" and adds keys
 * only for the levels it finds.
 */
#include "game.h"

#include "app_root.h"
#include "room/my_var.h"
#include "room/room_clip.h"
#include "shell_clip.h"
#include "sound_panel.h"

namespace shell {

const std::vector<std::string>& soundIds() {
  static const std::vector<std::string> ids = {"bg",   "Arrowsnd", "collect", "door", "fix",
                                               "correct", "type",  "swap",    "but",  "cong"};
  return ids;
}

Game::Game(rt::Runtime& runtime, Settings settings)
    : rt_(runtime), settings_(std::make_shared<const Settings>(std::move(settings))) {}

void Game::bind() {
  // The factory holds its own shared pointer instead of this, so the settings live as long as the
  // binding does.
  auto settings = settings_;
  rt_.behaviours().bind("AppRoot", [settings] { return std::make_unique<AppRoot>(settings); });
  rt_.behaviours().bind<ShellClip>("Symbol30_3");
  rt_.behaviours().bind<SoundPanel>("dgr15dcopy_11");
  rt_.behaviours().bind<room::RoomClip>("Sym312456bol1_39");
}

void Game::start() {
  root_ = rt_.create("AppRoot");
  root_->setName("root");
  rt_.attach(rt_.stage(), root_);
}

nlohmann::json Game::state() const {
  nlohmann::json j = nlohmann::json::object();
  j["store"] = room::MyVar::instance().toJson();
  // Before start there is no root, and the store is the whole answer.
  if (!root_) return j;
  auto* root = dynamic_cast<AppRoot*>(root_->behaviour());
  if (root) j["netStatus"] = root->netStatus;
  rt::Clip* shellClip = root_->clipChild("gameAll");
  auto* shell = shellClip ? dynamic_cast<ShellClip*>(shellClip->behaviour()) : nullptr;
  if (shell) {
    j["screen"] = std::string(shellClip->currentLabel());
    j["pause"] = shell->Pause;
    j["gameDisable"] = shell->gameDisable;
    j["backButOpt"] = shell->backButOpt;
  }
  rt::Clip* roomClip = shellClip ? shellClip->clipChild("games") : nullptr;
  if (auto* r = roomClip ? dynamic_cast<room::RoomClip*>(roomClip->behaviour()) : nullptr) {
    std::string_view view = r->viewLabel();
    // An empty label is written as null.
    j["view"] = view.empty() ? nlohmann::json(nullptr) : nlohmann::json(std::string(view));
    j["bar"] = r->barNames();
    j["clock"] = r->clockText();
    j["inputLocked"] = r->inputLocked();
  }
  return j;
}

}  // namespace shell
