/*
 * Hands each job on to the subsystems: binding registers their behaviours with the runtime,
 * starting puts the root clip on the stage, and the two queries read what exists below that root
 * at the moment of the call. bind() comes before start(), so that the behaviours are there when
 * the root clip is created.
 */
#include "game.h"

#include "automation/activity.h"
#include "objects/objects.h"
#include "online/online.h"
#include "puzzles/puzzles.h"
#include "room/my_var.h"
#include "room/room_clip.h"
#include "room/room_game.h"
#include "shell/shell.h"

namespace app {

Game::Game(rt::Runtime& runtime, shell::Settings settings)
    : rt_(runtime), settings_(std::make_shared<const shell::Settings>(std::move(settings))) {}

void Game::bind() {
  rt::Behaviours& b = rt_.behaviours();
  shell::bind(b, settings_, {.newGame = room::newGame});
  room::bind(b);
  objects::bind(b);
  puzzles::bind(b);
  online::bind(b);
}

void Game::start() {
  root_ = rt_.create("AppRoot");
  root_->setName("root");
  rt_.attach(rt_.stage(), root_);
}

nlohmann::json Game::state() const {
  nlohmann::json j = nlohmann::json::object();
  if (root_) shell::addState(j, *root_);
  room::addState(j, root_.get());
  online::addState(j, root_.get());
  return j;
}

std::vector<std::string> Game::stillRunning() const {
  room::RoomClip* r = root_ ? room::roomOf(*root_) : nullptr;
  // Outside the room there is nothing to wait for: the game then counts as settled, whatever else
  // moves on the stage.
  if (!r) return {};
  std::vector<std::string> out;
  if (r->inputLocked()) out.push_back("the room's input lock");
  if (r->bar().pollRunning()) out.push_back("the bar's start-up wait");
  if (room::store().IsClick) out.push_back("an item dragged or on its way back to the bar");
  for (std::string& a : rt::activityUnder(rt_, r->clip(), *root_)) out.push_back(std::move(a));
  return out;
}

}  // namespace app
