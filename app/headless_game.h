#pragma once
// The whole game on the headless services, on a runtime of its own: recorded
// sound, scripted HTTP (or the real network), the system, XML, pictures, the
// web view, the scripted video player, the rating prompt and text input. The
// runner, the monkey and the tests that play whole games in-process all start
// the game this way.

#include <filesystem>
#include <memory>
#include <string>

#include "core/runtime.h"
#include "game.h"
#include "headless/headless_system.h"
#include "headless/recording_sound.h"
#include "headless/runner.h"
#include "headless/scripted_http.h"
#include "render/font.h"

namespace app {

struct HeadlessConfig {
  std::filesystem::path assets;   // the packed art
  std::string settings;           // a settings file; "" for the baked-in one
  std::string net = "offline";    // offline, online or real
  std::string player;             // ready, never or fail; "" for ready online and never offline
  std::string ratingStore;        // the rating prompt's file; "" to keep it in memory
  int width = 800, height = 480;  // the stage
};

class HeadlessGame {
 public:
  // Loads the art, the fonts and the settings, installs the services and
  // starts the game (its root clip on the stage). Throws with a clear message
  // for a missing or broken file or a bad setting.
  explicit HeadlessGame(const HeadlessConfig& config);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  rt::Runtime& runtime() { return *rt_; }
  Game& game() { return *game_; }
  rt::ScriptedHttp& http() { return *http_; }
  rt::HeadlessSystem& system() { return *system_; }
  rt::RecordingSound& sound() { return *sound_; }

  // What the runner needs of the game: its state, sounds, opened addresses,
  // screenshots, where paths start, what still runs, the real network.
  rt::RunnerHooks hooks();

 private:
  std::unique_ptr<rt::Fonts> fonts_;  // outlive every text field, so made before the runtime
  std::unique_ptr<rt::Runtime> rt_;
  rt::RecordingSound* sound_ = nullptr;
  rt::ScriptedHttp* http_ = nullptr;
  rt::HeadlessSystem* system_ = nullptr;
  std::unique_ptr<Game> game_;
};

}  // namespace app
