// Playing a runner script on the virtual clock, and drawing contact sheets.
#include <fstream>
#include <iostream>

#include "assets/loader.h"
#include "game_setup.h"
#include "headless/headless_system.h"
#include "headless/recording_sound.h"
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
  rt.services().http = std::move(http);
  auto system = std::make_unique<rt::HeadlessSystem>(rt);
  rt::HeadlessSystem& sys = *system;
  rt.services().system = std::move(system);

  auto game = setUpGame(rt, *fonts, assets, o.settings, 1);
  game->start();

  rt::RunnerHooks hooks;
  hooks.gameState = [&] { return game->state(); };
  hooks.takeSounds = [&] {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& p : sounds.takeNew())
      a.push_back({{"id", p.id}, {"channel", p.channel}, {"volume", p.volume}, {"at", p.at}});
    return a;
  };
  hooks.takeUrls = [&] { return nlohmann::json(sys.takeUrls()); };
  hooks.shot = [&](const std::filesystem::path& p) { rt::writeStagePng(rt.stage(), p); };
  hooks.pathBase = [&]() -> rt::Node* { return game->root(); };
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
