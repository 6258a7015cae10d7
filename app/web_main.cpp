// escape-room in the browser: the page has put the art, sounds and font under
// /assets and passes the art scale it fetched (--scale 1 or 2).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "game_setup.h"
#include "automation/state_file.h"
#include "components/pugi_xml.h"
#include "components/rating_prompt.h"
#include "web/page_js.h"
#include "web/web_extras.h"
#include "web/web_app.h"
#include "web/web_http.h"
#include "web/web_pages.h"
#include "web/web_sound.h"
#include "web/web_system.h"
#include "web/web_text_input.h"

namespace {

constexpr const char* kAssets = "/assets";

// Everything lives as long as the page; main returns while the loop runs on.
struct Game {
  // Members are destroyed from the last to the first, so the game goes before the runtime it
  // refers to, and the fonts go last. This order counts when start() throws halfway.
  std::unique_ptr<rt::Fonts> fonts;
  std::unique_ptr<rt::Runtime> runtime;
  std::unique_ptr<rt::WebApp> app;
  std::unique_ptr<app::Game> game;
};
// Stays null until start() has succeeded. Nothing deletes the game afterwards, so the references
// held by the running loop stay good.
Game* g_game = nullptr;

// The loop stops one short of the end, so the option is only looked at when a value follows.
// Another value does not end the search: "--scale 3 --scale 2" gives 2. Without a usable scale it
// throws, since the art on hand would be unknown.
int artScale(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--scale") == 0) {
      if (std::strcmp(argv[i + 1], "1") == 0) return 1;
      if (std::strcmp(argv[i + 1], "2") == 0) return 2;
    }
  throw std::invalid_argument("the page did not say which art it loaded (--scale 1 or 2)");
}

void start(int argc, char** argv) {
  int scale = artScale(argc, argv);
  auto g = std::make_unique<Game>();
  g->fonts = app::loadFonts(kAssets);
  // Made before the runtime, because it supplies the size of the stage.
  g->app = std::make_unique<rt::WebApp>();
  g->runtime = std::make_unique<rt::Runtime>(g->app->width(), g->app->height());
  rt::Runtime& rt = *g->runtime;

  auto sound = std::make_unique<rt::WebSound>(std::filesystem::path(kAssets) / "sounds", [&rt] { return rt.now(); });
  // A reference to the object itself, which stays put when its ownership moves to the runtime on
  // the next line. The state hook below needs this type's own functions; the same goes for the
  // system service.
  rt::WebSound& sounds = *sound;
  rt.services().sound = std::move(sound);
  rt.services().http = std::make_unique<rt::WebHttp>([&rt](std::function<void()> fn) { rt.post(std::move(fn)); });
  auto system = std::make_unique<rt::WebSystem>(rt);
  rt::WebSystem& sys = *system;
  rt.services().system = std::move(system);
  rt.services().textInput = std::make_unique<rt::WebTextInput>();
  auto post = [&rt](std::function<void()> fn) { rt.post(std::move(fn)); };
  rt.services().xml = std::make_unique<rt::PugiXml>();
  rt.services().pictures = std::make_unique<rt::WebPictures>(post);
  rt.services().webView = std::make_unique<rt::WebView>();
  rt.services().video = std::make_unique<rt::WebVideo>(post);
  rt.services().rating = std::make_unique<rt::RatingPrompt>(rt, std::make_unique<rt::LocalStorageRatingStore>());

  // By now all the services are installed, as setup checks the sounds through the runtime and
  // throws if one is missing.
  g->game = app::setUpGame(rt, *g->fonts, kAssets, "", scale, rt::WebPages::get().streamer());
  g->game->start();

  // Refers to the game itself and not to the local pointer, so the hooks can go on using it after
  // this function has returned.
  app::Game& game = *g->game;
  rt::WebHooks hooks;
  hooks.state = [&rt, &game, &sounds, &sys] {
    return rt::stateFileJson(rt, {[&game] { return game.state(); }, [&sounds] { return sounds.takeNew(); },
                                  [&sys] { return sys.takeUrls(); }, [&game]() -> rt::Node* { return game.root(); },
                                  [&game] { return game.stillRunning(); }});
  };
  hooks.pathBase = [&game]() -> rt::Node* { return game.root(); };
  g->app->run(rt, std::move(hooks));
  // Gives up ownership last of all. Otherwise the local pointer would destroy everything on return
  // while the loop still uses it; until this point an exception cleans up normally.
  g_game = g.release();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    start(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "escape-room: %s\n", e.what());
    // The console message alone would not reach the player, so the page is told too.
    er_page_fail((std::string("The game cannot start: ") + e.what()).c_str());
    return 1;
  }
  return 0;
}
