#include "game.h"

#include "objects/objects.h"
#include "online/online.h"
#include "puzzles/puzzles.h"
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

}  // namespace app
