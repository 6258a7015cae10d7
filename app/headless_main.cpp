// Playing a runner script on the virtual clock, and drawing contact sheets.
#include <fstream>
#include <iostream>

#include "assets/loader.h"
#include "automation/state_file.h"
#include "game_setup.h"
#include "components/pugi_xml.h"
#include "components/rating_prompt.h"
#include "components/stb_pictures.h"
#include "headless/headless_system.h"
#include "headless/recording_web_view.h"
#include "headless/scripted_video.h"
#include "headless/recording_sound.h"
#include "headless/recording_text_input.h"
#include "headless/runner.h"
#include "headless/screenshot.h"
#include "headless/scripted_http.h"
#include "render/glyph_text.h"
#include "modes.h"

namespace app {

int runHeadless(const Options& o, const std::filesystem::path& assets) {
  std::ifstream in(o.script);
  if (!in) throw std::runtime_error(o.script + ": cannot read the script");
  // A bad script is refused before anything runs.
  std::vector<rt::ScriptCommand> script = rt::parseScript(in, o.script);

  auto fonts = loadFonts(assets);
  rt::Runtime rt(o.width, o.height);
  auto sound = std::make_unique<rt::RecordingSound>([&rt] { return rt.now(); }, assets / "sounds");
  rt::RecordingSound& sounds = *sound;
  rt.services().sound = std::move(sound);
  auto http = std::make_unique<rt::ScriptedHttp>(rt);
  http->setPolicy(rt::ScriptedHttp::parsePolicy(o.net));
  rt::ScriptedHttp& net = *http;
  rt.services().http = std::move(http);
  auto system = std::make_unique<rt::HeadlessSystem>(rt);
  rt::HeadlessSystem& sys = *system;
  rt.services().system = std::move(system);
  rt.services().xml = std::make_unique<rt::PugiXml>();
  rt.services().pictures = std::make_unique<rt::StbPictures>([&rt](std::function<void()> fn) { rt.post(std::move(fn)); });
  rt.services().webView = std::make_unique<rt::RecordingWebView>();
  // The scripted player loads when the network answers, unless told otherwise.
  std::string player = !o.player.empty() ? o.player : o.net == "offline" ? "never" : "ready";
  rt.services().video = std::make_unique<rt::ScriptedVideo>(rt, rt::ScriptedVideo::parsePolicy(player));
  std::unique_ptr<rt::RatingStore> ratingStore;
  if (o.ratingStore.empty()) ratingStore = std::make_unique<rt::MemoryRatingStore>();
  else ratingStore = std::make_unique<rt::FileRatingStore>(o.ratingStore);
  rt.services().rating = std::make_unique<rt::RatingPrompt>(rt, std::move(ratingStore));
  rt.services().textInput = std::make_unique<rt::RecordingTextInput>([&rt] { return rt.now(); });

  auto game = setUpGame(rt, *fonts, assets, o.settings, 1);
  game->start();

  rt::RunnerHooks hooks;
  hooks.gameState = [&] { return game->state(); };
  hooks.takeSounds = [&] {
    nlohmann::json a = nlohmann::json::array();
    for (const rt::SoundEvent& e : sounds.takeEvents()) {
      const char* event = e.kind == rt::SoundEvent::Kind::Play ? "play" : e.kind == rt::SoundEvent::Kind::Volume ? "volume" : "stop";
      a.push_back(rt::soundNote(e.id, e.channel, event, e.volume, e.at));
    }
    return a;
  };
  hooks.takeUrls = [&] { return nlohmann::json(sys.takeUrls()); };
  hooks.shot = [&](const std::filesystem::path& p) { rt::writeStagePng(rt.stage(), p); };
  hooks.pathBase = [&]() -> rt::Node* { return game->root(); };
  hooks.stillRunning = [&] { return game->stillRunning(); };
  if (net.policy() == rt::ScriptedHttp::Policy::Real) hooks.realRequestsPending = [&net] { return net.realPending(); };
  rt::Runner runner(rt, o.out, hooks);
  runner.run(script, o.script);
  return rt.quitRequested() ? rt.exitCode() : 0;
}

int runPreview(const Options& o, const std::filesystem::path& assets) {
  auto fonts = loadFonts(assets);
  rt::Runtime rt(o.width, o.height);
  rt.setTextFactory(rt::makeTextFactory(*fonts));
  rt::loadAssets(rt.library(), assets, 1);
  rt::writeContactSheet(rt, o.preview, o.out, o.hide);
  std::cout << "wrote " << o.out << "\n";
  return 0;
}

}  // namespace app
