/*
 * Readies a runtime for play in a fixed order: text factory and glyph scale, then the art library,
 * and last the behaviours through bindGame. The two setUpGame overloads differ in whether they
 * load the art and check the sounds themselves. The game comes back bound but not started, so the
 * caller still calls start().
 */
#include "game_setup.h"

#include <stdexcept>
#include <system_error>

#include "assets/loader.h"
#include "shell/shell.h"
#include "render/glyph_text.h"

namespace app {

std::filesystem::path defaultAssetDir(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  // Drops the binary's name, then its folder: /opt/game/bin/play gives /opt/game/assets.
  return exe.parent_path().parent_path() / "assets";
}

std::unique_ptr<rt::Fonts> loadFonts(const std::filesystem::path& assets) {
  return std::make_unique<rt::Fonts>(assets / "fonts");
}

void checkSounds(rt::Runtime& rt) {
  std::vector<std::string> missing = rt.sound().verify(shell::soundIds());
  if (!missing.empty()) {
    std::string msg = "the game cannot start, a sound is missing or unreadable:";
    for (const auto& m : missing) msg += "\n  " + m;
    throw std::runtime_error(msg);
  }
}

namespace {

std::unique_ptr<app::Game> bindGame(rt::Runtime& rt, const std::filesystem::path& assets, const std::string& settingsFile) {
  shell::Settings settings = shell::loadSettings(settingsFile.empty() ? assets / "settings.json" : std::filesystem::path(settingsFile));
  auto game = std::make_unique<app::Game>(rt, std::move(settings));
  game->bind();
  return game;
}

}  // namespace

std::unique_ptr<app::Game> setUpGame(rt::Runtime& rt, rt::Fonts& fonts, const std::filesystem::path& assets,
                                       const std::string& settingsFile, int scale, const rt::PageStreamer& pages) {
  rt.setTextFactory(rt::makeTextFactory(fonts));
  fonts.cache().setRenderScale(scale);
  // An empty `pages` function tests false, which selects Lazy.
  rt::loadAssets(rt.library(), assets, scale, pages ? rt::PageLoading::Streamed : rt::PageLoading::Lazy, pages);
  checkSounds(rt);
  return bindGame(rt, assets, settingsFile);
}

std::unique_ptr<app::Game> setUpGame(rt::Runtime& rt, rt::Fonts& fonts, const std::filesystem::path& assets,
                                       const std::string& settingsFile, int scale, rt::Library art) {
  rt.setTextFactory(rt::makeTextFactory(fonts));
  fonts.cache().setRenderScale(scale);
  // Replaces the runtime's whole library; `scale` reaches only the glyph cache here, so it must
  // equal the scale the art was loaded at.
  rt.library() = std::move(art);
  return bindGame(rt, assets, settingsFile);
}

}  // namespace app
