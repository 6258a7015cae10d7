/*
 * Builds a runtime, fills its services with recorded, scripted or in-memory ones according to the
 * config, and then sets up and starts the game on it. The runtime owns the services, while plain
 * pointers to the sound, HTTP and system ones are kept so that the hooks and accessors can reach
 * their own functions. The runner sees the game through the hooks alone, which call back into this
 * object.
 */
#include "headless_game.h"

#include "automation/state_file.h"
#include "components/pugi_xml.h"
#include "components/rating_prompt.h"
#include "components/stb_pictures.h"
#include "game_setup.h"
#include "headless/recording_text_input.h"
#include "headless/recording_web_view.h"
#include "headless/screenshot.h"
#include "headless/scripted_video.h"

namespace app {

HeadlessGame::HeadlessGame(const HeadlessConfig& c)
    : fonts_(loadFonts(c.assets)), rt_(std::make_unique<rt::Runtime>(c.width, c.height)) {
  rt::Runtime& rt = *rt_;
  auto sound = std::make_unique<rt::RecordingSound>([&rt] { return rt.now(); }, c.assets / "sounds");
  // Taken before the move, after which the local pointer is empty. It stays valid as long as the
  // runtime keeps this service.
  sound_ = sound.get();
  rt.services().sound = std::move(sound);
  auto http = std::make_unique<rt::ScriptedHttp>(rt);
  http->setPolicy(rt::ScriptedHttp::parsePolicy(c.net));
  http_ = http.get();
  rt.services().http = std::move(http);
  auto system = std::make_unique<rt::HeadlessSystem>(rt);
  system_ = system.get();
  rt.services().system = std::move(system);
  rt.services().xml = std::make_unique<rt::PugiXml>();
  rt.services().pictures = std::make_unique<rt::StbPictures>([&rt](std::function<void()> fn) { rt.post(std::move(fn)); });
  rt.services().webView = std::make_unique<rt::RecordingWebView>();
  // The scripted player loads when the network answers, unless told otherwise.
  std::string player = !c.player.empty() ? c.player : c.net == "offline" ? "never" : "ready";
  rt.services().video = std::make_unique<rt::ScriptedVideo>(rt, rt::ScriptedVideo::parsePolicy(player));
  std::unique_ptr<rt::RatingStore> ratingStore;
  if (c.ratingStore.empty()) ratingStore = std::make_unique<rt::MemoryRatingStore>();
  else ratingStore = std::make_unique<rt::FileRatingStore>(c.ratingStore);
  rt.services().rating = std::make_unique<rt::RatingPrompt>(rt, std::move(ratingStore));
  rt.services().textInput = std::make_unique<rt::RecordingTextInput>([&rt] { return rt.now(); });

  // The services have to be complete here: setup checks the sounds through them, and start() runs
  // the game's first code.
  game_ = setUpGame(rt, *fonts_, c.assets, c.settings, 1);
  game_->start();
}

HeadlessGame::~HeadlessGame() {
  // The game holds a reference to the runtime, so it goes first. The fonts follow last, when the
  // members are destroyed.
  game_.reset();
  rt_.reset();
}

// The hooks capture this object, so they must not be called once it is gone.
rt::RunnerHooks HeadlessGame::hooks() {
  rt::RunnerHooks hooks;
  hooks.gameState = [this] { return game_->state(); };
  hooks.takeSounds = [this] {
    nlohmann::json a = nlohmann::json::array();
    for (const rt::SoundEvent& e : sound_->takeEvents()) {
      const char* event = e.kind == rt::SoundEvent::Kind::Play ? "play" : e.kind == rt::SoundEvent::Kind::Volume ? "volume" : "stop";
      a.push_back(rt::soundNote(e.id, e.channel, event, e.volume, e.at));
    }
    return a;
  };
  hooks.takeUrls = [this] { return nlohmann::json(system_->takeUrls()); };
  hooks.shot = [this](const std::filesystem::path& p) { rt::writeStagePng(rt_->stage(), p); };
  hooks.pathBase = [this]() -> rt::Node* { return game_->root(); };
  hooks.stillRunning = [this] { return game_->stillRunning(); };
  // Left empty under the scripted policies, where no request reaches the real network.
  if (http_->policy() == rt::ScriptedHttp::Policy::Real) hooks.realRequestsPending = [this] { return http_->realPending(); };
  return hooks;
}

}  // namespace app
