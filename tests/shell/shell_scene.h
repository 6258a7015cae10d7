#pragma once
// The shell's clips as the art lays them out, built in code, on a runtime with
// headless services. Tests drive it by taps on instance paths and by events.

#include <memory>

#include "automation/node_path.h"
#include "core/runtime.h"
#include "headless/headless_system.h"
#include "headless/scripted_http.h"
#include "shell/app_root.h"
#include "shell/shell.h"
#include "shell/shell_clip.h"
#include "shell/sound_panel.h"
#include "support/fake_sound.h"
#include "support/fixture.h"

namespace fixture {

inline void addButton(rt::SymbolBuilder& b, const char* cls, const char* name, int first, int last, double x, double y) {
  b.layer(name).clip(cls, name, first, last).at(first, {.x = x, .y = y});
}

// Adds a symbol unless a test already gave its own version of that class.
struct ArtBook {
  rt::Library& lib;
  void addSymbol(rt::SymbolDef def) {
    if (!lib.symbol(def.className)) lib.addSymbol(std::move(def));
  }
};

// The game the shell hosts on its "game" screen, by its art's class name.
inline constexpr const char* kHostedGame = "Sym312456bol1_39";

// Every class the shell code addresses, with simple shapes for pictures.
inline void defineShellArt(rt::Library& library) {
  using rt::SymbolBuilder;
  ArtBook lib{library};
  lib.addSymbol(SymbolBuilder("Btn").shape({0, 0, 80, 40}, 0xFF336699, "face", 1, 1).build());
  lib.addSymbol(SymbolBuilder("LayoutRef").shape({0, 0, 800, 480}, 0x00000000, "area", 1, 1).build());
  lib.addSymbol(SymbolBuilder("Loader").frames(12).shape({0, 0, 40, 40}, 0xFFFFFFFF, "gear", 1, 12).build());
  // The game the shell hosts, as a plain picture unless a test gives its own.
  lib.addSymbol(SymbolBuilder(kHostedGame).shape({0, 0, 800, 480}, 0xFF222222, "wall", 1, 1).build());
  lib.addSymbol(SymbolBuilder("Dialog")
                    .layer("bg").shape({0, 0, 400, 240}, 0xFF445566, "bg", 1, 1).at(1, {.x = 200, .y = 120})
                    .layer("con").clip("Btn", "conBtn", 1, 1).at(1, {.x = 260, .y = 280})
                    .layer("exit").clip("Btn", "exitBtn", 1, 1).at(1, {.x = 460, .y = 280})
                    .build());
  lib.addSymbol(SymbolBuilder("Knob")
                    .layer("face").shape({0, 0, 40, 30}, 0xFFCC9933, "face", 1, 1)
                    .layer("txt").text({.width = 40, .size = 14}, "txt", 1, 1)
                    .build());
  // Knobs placed at 40% (music) and 80% (effects) of their travel of 200.
  for (auto [cls, knobX] : {std::pair{"TrackMusic", 80.0}, std::pair{"TrackFx", 160.0}})
    lib.addSymbol(SymbolBuilder(cls)
                      .layer("bar").shape({0, 0, 240, 30}, 0xFF555555, "bar", 1, 1)
                      .layer("knob").clip("Knob", "slider_mc", 1, 1).at(1, {.x = knobX})
                      .build());
  SymbolBuilder panel{std::string(shell::SoundPanel::kClass)};
  panel.layer("bg").shape({0, 0, 400, 300}, 0xFF333344, "bg", 1, 1);
  panel.layer("music").clip("TrackMusic", "track_mc", 1, 1).at(1, {.x = 80, .y = 80});
  panel.layer("effects").clip("TrackFx", "sound_mc", 1, 1).at(1, {.x = 80, .y = 160});
  panel.layer("cls").clip("Btn", "cls", 1, 1).at(1, {.x = 300, .y = 240});
  lib.addSymbol(panel.build());

  SymbolBuilder shell{std::string(shell::ShellClip::kClass)};
  shell.frames(20).label("start", 2).label("ins", 6).label("how", 10).label("game", 15).label("cong", 20);
  shell.layer("bg").shape({0, 0, 800, 480}, 0xFF664422, "bg", 1, 20);
  addButton(shell, "Btn", "playbtn", 2, 5, 360, 200);
  addButton(shell, "Btn", "insbtn", 2, 5, 360, 260);
  addButton(shell, "Btn", "wmc", 2, 5, 20, 400);
  addButton(shell, "Btn", "NewAppMc", 2, 5, 700, 400);
  addButton(shell, "Btn", "backBut", 6, 9, 20, 20);
  addButton(shell, "Btn", "skipbtn", 10, 14, 700, 20);
  shell.layer("games").clip(kHostedGame, "games", 15, 19);
  addButton(shell, "Loader", "bLoader", 15, 19, 380, 220);
  addButton(shell, "Btn", "plyAgain", 20, 20, 360, 200);
  addButton(shell, "Btn", "QuitBtn", 20, 20, 360, 260);
  shell.layer("wmc2").clip("Btn", "wmc", 20, 20).at(20, {.x = 20, .y = 400});
  addButton(shell, "Btn", "logoMc", 20, 20, 700, 400);
  shell.layer("panel").clip(std::string(shell::SoundPanel::kClass), "soundMc", 1, 20).at(1, {.x = 200, .y = 90});
  shell.layer("dialog").clip("Dialog", "exitBg", 1, 20);
  lib.addSymbol(shell.build());

  lib.addSymbol(SymbolBuilder(std::string(shell::AppRoot::kClass))
                    .layer("ref").clip("LayoutRef", "game1", 1, 1)
                    .layer("shell").clip(std::string(shell::ShellClip::kClass), "gameAll", 1, 1)
                    .build());
}

inline shell::Settings testSettings() {
  shell::Settings s;
  s.serviceHost = "https://service.invalid";
  s.webHost = "https://publisher.invalid";
  s.videoHost = "https://video.invalid";
  s.videoId = "v";
  s.featuredGameUrl = "https://store.invalid/featured";
  s.storeId = "id";
  s.probeTimeoutMs = 500;
  return s;
}

// The shell bound alone, with the game it hosts standing in as a picture; a
// world of a subsystem above binds its own behaviours through `bindGame`.
struct ShellWorld {
  rt::Runtime rt;
  FakeSound* sound;
  rt::ScriptedHttp* http;
  rt::HeadlessSystem* system;
  std::shared_ptr<rt::Clip> appRoot;
  int newGames = 0;  // play again asked for a new game this often

  struct Game {
    std::function<void()> newGame;
    std::function<void(rt::Behaviours&)> bind;
    std::function<void(rt::Library&)> art;
    // More services, set before the root starts.
    std::function<void(rt::Runtime&)> services;
  };

  explicit ShellWorld(rt::ScriptedHttp::Policy net = rt::ScriptedHttp::Policy::Offline,
                      shell::Settings settings = testSettings(), Game game = {}) {
    auto s = std::make_unique<FakeSound>();
    sound = s.get();
    rt.services().sound = std::move(s);
    auto h = std::make_unique<rt::ScriptedHttp>(rt);
    http = h.get();
    http->setPolicy(net);
    rt.services().http = std::move(h);
    auto sys = std::make_unique<rt::HeadlessSystem>(rt);
    system = sys.get();
    rt.services().system = std::move(sys);
    if (game.services) game.services(rt);
    if (game.art) game.art(rt.library());
    defineShellArt(rt.library());
    shell::bind(rt.behaviours(), std::make_shared<const shell::Settings>(std::move(settings)),
                {.newGame = [this, newGame = game.newGame] {
                  ++newGames;
                  if (newGame) newGame();
                }});
    if (game.bind) game.bind(rt.behaviours());
    appRoot = rt.create(shell::AppRoot::kClass);
    rt.attach(rt.stage(), appRoot);
    settle();
  }
  ~ShellWorld() { rt.stage().removeAllChildren(); }

  void settle(double ms = 100) { rt.advanceTo(rt.now() + ms); }
  rt::Clip& shellClip() { return *appRoot->clipChild("gameAll"); }
  shell::ShellClip& shell() { return *dynamic_cast<shell::ShellClip*>(shellClip().behaviour()); }
  shell::AppRoot& root() { return *dynamic_cast<shell::AppRoot*>(appRoot->behaviour()); }
  std::string screen() { return std::string(shellClip().currentLabel()); }
  // A shown node, as a tap finds it; `node` finds hidden ones too.
  rt::Node* at(const std::string& path) { return rt::findByPath(*appRoot.get(), path); }
  rt::Node* node(const std::string& path) { return appRoot.get()->find(path); }
  bool dialogShown() { return shellClip().child("exitBg")->visible(); }
  bool panelShown() { return shellClip().child("soundMc")->visible(); }

  void tap(const std::string& path) {
    rt::Node* n = at(path);
    if (!n) throw std::runtime_error("nothing to tap at " + path);
    rt::Rect b = rt::visibleStageBounds(*n);
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    rt.touchDown(p);
    rt.turn(rt.now());
    rt.touchUp(p);
    rt.turn(rt.now());
  }
  void back() { rt.keyDown(rt::Key::Back); rt.turn(rt.now()); }
  void focus(bool gained) { rt.focus(gained); rt.turn(rt.now()); }
};

}  // namespace fixture
