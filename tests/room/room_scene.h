#pragma once
// A room as the art lays it out, built in code: the 45 views with their
// hotspots and navigation buttons, the bar with its 37 items, the HUD, and a
// few targets with placement slots to drop items on.

#include <optional>
#include <string>
#include <vector>

#include "room/items.h"
#include "room/my_var.h"
#include "room/room_clip.h"
#include "room/room_game.h"
#include "room/views.h"
#include "shell/shell_scene.h"

namespace fixture {

// A store as a fresh process has it: every field at its start value.
inline room::MyVar& freshStore() {
  room::store() = room::MyVar{};
  return room::store();
}

// A placement slot: rests on frame 1, plays its animation from frame 2 and, at
// its last frame, stops and calls its group's check.
class TestSlot : public rt::Behaviour {
 public:
  explicit TestSlot(std::optional<room::Group> group = {}) : group_(group) {}
  void attached() override {
    frame(1, [this] { clip().stop(); });
    frame(clip().totalFrames(), [this] {
      clip().stop();
      if (group_) owner<room::Room>().check(*group_);
    });
  }

 private:
  std::optional<room::Group> group_;
};

// The exit clip: takes the lock on frame 2, gives it back on 40, ends the game on 41.
class TestExit : public rt::Behaviour {
 public:
  void attached() override {
    frame(1, [this] { clip().stop(); });
    frame(2, [this] { owner<room::Room>().DisabledFunc(); });
    frame(40, [this] { owner<room::Room>().EnabledFunc(); });
    frame(41, [this] {
      clip().stop();
      owner<room::Room>().callCong();
    });
  }
};

inline rt::SymbolDef boxSymbol(const char* cls, double w, double h, uint32_t c = 0xFF8899AA) {
  return rt::SymbolBuilder(cls).shape({0, 0, w, h}, c, "face", 1, 1).build();
}

// The bar with its 37 items; the holder items and Box1 with their marks.
inline void defineBarArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  auto box = [](const char* cls, double w, double h, uint32_t c = 0xFF8899AA) { return boxSymbol(cls, w, h, c); };
  lib.addSymbol(box("Hot", 60, 60));
  lib.addSymbol(box("Nav", 40, 40));
  lib.addSymbol(box("Plain", 20, 20));
  lib.addSymbol(box("HitBox", 200, 150, 0x00000000));
  lib.addSymbol(SymbolBuilder("Line").shape({0, 0, 800, 1}, 0x00000000, "l", 1, 1).build());
  lib.addSymbol(SymbolBuilder("Item").frames(2).stopAt(1).stopAt(2).shape({-30, -30, 60, 60}, 0xFFAA7744, "pic", 1, 2).build());
  lib.addSymbol(SymbolBuilder("Face").frames(2).shape({0, 0, 10, 10}, 0xFFFFFFFF, "pic", 1, 2).build());
  for (int k = 1; k <= 3; ++k) {
    std::string face = "a" + std::to_string(k);
    lib.addSymbol(SymbolBuilder("CardMark" + std::to_string(k)).clip("Face", face, 1, 1).build());
  }
  auto holder = [&](const char* cls, std::vector<std::pair<std::string, std::string>> marks) {
    SymbolBuilder b(cls);
    b.frames(2).layer("pic").shape({-30, -30, 60, 60}, 0xFF447788, "pic", 1, 2);
    for (auto& [name, markCls] : marks) b.layer(name).clip(markCls, name, 1, 2);
    lib.addSymbol(b.build());
  };
  holder("ItemClrPpr", {{"c1", "Plain"}, {"c2", "Plain"}});
  holder("ItemClrs", {{"c1", "Plain"}, {"c2", "Plain"}});
  holder("ItemCrds", {{"c1", "CardMark1"}, {"c2", "CardMark2"}, {"c3", "CardMark3"}});
  holder("ItemBox1", {{"e1", "Plain"}, {"e2", "Plain"}});

  SymbolBuilder bar("InvBar");
  bar.layer("bg").clip("Plain", "invBg", 1, 1);
  bar.layer("help").clip("Nav", "helpBut", 1, 1).at(1, {.x = 470, .y = 10});
  for (std::string_view v : room::kItemNames) {
    std::string n(v);
    const char* cls = n == "ClrPpr" ? "ItemClrPpr" : n == "Clrs" ? "ItemClrs" : n == "Crds" ? "ItemCrds" : n == "Box1" ? "ItemBox1" : "Item";
    bar.layer(n).clip(cls, n, 1, 1);
  }
  lib.addSymbol(bar.build());
}

// A few targets with their slots: the star door, the exit lock, the cover, a clue window, the exit door.
inline void defineTargetArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  lib.addSymbol(SymbolBuilder("Slot").frames(5).shape({0, 0, 10, 10}, 0xFFFFFF00, "p", 1, 5).build());
  for (const char* cls : {"StarSlot1", "StarSlot2", "KeySlot1", "KeySlot2", "KeySlot3", "BlackSlot1", "BlackSlot2", "ClueSlot"})
    lib.addSymbol(SymbolBuilder(cls).frames(5).shape({0, 0, 10, 10}, 0xFFFFFF00, "p", 1, 5).build());
  lib.addSymbol(SymbolBuilder("Symbol20_504").frames(2)
                    .layer("pic").shape({0, 0, 200, 150}, 0xFF665544, "pic", 1, 2)
                    .layer("s1").clip("StarSlot1", "s1", 1, 2)
                    .layer("s2").clip("StarSlot2", "s2", 1, 2)
                    .build());
  lib.addSymbol(SymbolBuilder("KeyDoor")
                    .layer("hit").clip("HitBox", "kHit", 1, 1)
                    .layer("k1").clip("KeySlot1", "k1", 1, 1)
                    .layer("k2").clip("KeySlot2", "k2", 1, 1)
                    .layer("k3").clip("KeySlot3", "k3", 1, 1)
                    .build());
  lib.addSymbol(SymbolBuilder("MovableCover").frames(2)
                    .layer("hit").clip("HitBox", "mHit", 1, 2)
                    .layer("b1").clip("BlackSlot1", "b1", 2, 2)
                    .layer("b2").clip("BlackSlot2", "b2", 2, 2)
                    .build());
  lib.addSymbol(SymbolBuilder("ClueWindow")
                    .layer("hit").clip("HitBox", "c1Hit", 1, 1)
                    .layer("c1").clip("ClueSlot", "c1", 1, 1)
                    .build());
  lib.addSymbol(SymbolBuilder("Symbol232copy2_78").frames(41).shape({0, 0, 100, 200}, 0xFF553311, "door", 1, 41).build());
  lib.addSymbol(SymbolBuilder("ExitHolder").clip("Symbol232copy2_78", "dk1", 1, 1).build());
}

// The help menu and the panels that slide over it.
inline void definePanelArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  auto panel = [&](const char* cls, std::vector<const char*> buttons) {
    SymbolBuilder b(cls);
    b.layer("bg").shape({0, 0, 600, 400}, 0xFF223344, "bg", 1, 1);
    double x = 20;
    for (const char* name : buttons) {
      b.layer(name).clip("Nav", name, 1, 1).at(1, {.x = x, .y = 20});
      x += 60;
    }
    if (!lib.symbol(cls)) lib.addSymbol(b.build());  // a world above may give its own
  };
  panel("HelpMenu", {"clsBtn", "mgame", "wthrwMc", "musicMc", "instMc"});
  panel("InstPanel", {"clsBtn"});
  panel("CatMenu", {"it1", "it2", "it3", "it4", "closeBtn"});
  panel("MorePanel", {"closeBtn"});
  panel("WalkPanel", {"wclsBtn"});
}

// The room clip's timeline: its 45 frames with their view labels and a wall of
// the given colour on each.
template <class Colour>
rt::SymbolBuilder roomTimeline(Colour colourOfFrame) {
  rt::SymbolBuilder room{std::string(room::RoomClip::kClass)};
  room.frames(45);
  const auto& views = room::views();
  for (size_t i = 0; i < views.size(); ++i) room.label(std::string(views[i].label), static_cast<int>(i) + 2);
  room.layer("walls");
  for (int f = 1; f <= 45; ++f) room.shape({0, 0, 800, 400}, colourOfFrame(f), "", f, f);
  return room;
}

// What the room shows over every view: the exit door's holder, the navigation,
// the bar and its arrows, the clock, the pause toggle, the help menu and its panels.
inline void addRoomControls(rt::SymbolBuilder& room) {
  room.layer("dk").clip("ExitHolder", "dk", 1, 2).at(1, {.x = 650, .y = 150});
  room.layer("nav").clip("Nav", "leftbtn", 1, 45).at(1, {.x = 5, .y = 180});
  room.layer("nav2").clip("Nav", "rightbtn", 1, 45).at(1, {.x = 755, .y = 180});
  room.layer("nav3").clip("Nav", "downbtn", 1, 45).at(1, {.x = 380, .y = 340});
  room.layer("nav4").clip("Nav", "closebtn", 1, 45).at(1, {.x = 740, .y = 20});
  room.layer("abi").clip("Line", "abi", 1, 45).at(1, {.y = 400});
  room.layer("bar").clip("InvBar", "speedControl", 1, 45).at(1, {.x = 0, .y = 600});
  room.layer("la").clip("Nav", "Larrow", 1, 45).at(1, {.x = 160, .y = 420});
  room.layer("ra").clip("Nav", "Rarrow", 1, 45).at(1, {.x = 600, .y = 420});
  room.layer("ref").clip("Plain", "refInvMc", 1, 45).at(1, {.x = 150, .y = 410});
  room.layer("invmc").clip("Plain", "invmc", 1, 45);
  room.layer("help2").clip("Nav", "helpBut", 1, 45).at(1, {.x = 700, .y = 430});
  room.layer("times").text({.width = 70, .size = 20}, "times", 1, 45).at(1, {.x = 720, .y = 5});
  room.layer("pausebut").clip("Nav", "pausebut", 1, 45).at(1, {.x = 660, .y = 5});
  room.layer("pausemc").clip("HitBox", "pausemc", 1, 45).at(1, {.x = 300, .y = 150});
  room.layer("HelpMc").clip("HelpMenu", "HelpMc", 1, 45).at(1, {.x = 100, .y = 40});
  room.layer("instMc").clip("InstPanel", "instMc", 1, 45).at(1, {.x = 100, .y = -470});
  room.layer("catMc").clip("CatMenu", "catMc", 1, 45).at(1, {.x = 100, .y = 600});
  room.layer("moreMc").clip("MorePanel", "moreMc", 1, 45).at(1, {.x = 100, .y = -600});
  room.layer("wthrough1").clip("WalkPanel", "wthrough1", 1, 45).at(1, {.x = 100, .y = 40});
  room.layer("vidLoader").clip("Plain", "vidLoader", 1, 45);
}

// The room clip: 45 frames with a wall picture each, the hotspots on their walls,
// the targets in their views, the navigation, the bar and the HUD.
inline void defineRoomArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  defineBarArt(lib);
  defineTargetArt(lib);
  definePanelArt(lib);
  SymbolBuilder room = roomTimeline([](int f) { return 0xFF000000 | static_cast<uint32_t>(f * 5000); });
  // Each hotspot on its wall, in a row.
  int col = 0;
  std::string lastWall;
  for (const auto& hs : room::hotspots()) {
    if (hs.wall != lastWall) col = 0;
    lastWall = std::string(hs.wall);
    int frame = room::frameOfView(hs.wall);
    room.layer(std::string(hs.name)).clip("Hot", std::string(hs.name), frame, frame).at(frame, {.x = 60.0 + 80 * col++, .y = 100});
    if (hs.wall == "main") room.layer("hsMainAlso" + std::string(hs.name)).clip("Hot", std::string(hs.name), 1, 1).at(1, {.x = 60.0 + 80 * (col - 1), .y = 100});
  }
  auto at = [&](const char* view) { return room::frameOfView(view); };
  room.layer("starDoor").clip("Symbol20_504", "starDoor", at("f6"), at("f6")).at(at("f6"), {.x = 300, .y = 100});
  room.layer("kDoor").clip("KeyDoor", "kDoor", at("f43"), at("f43")).at(at("f43"), {.x = 300, .y = 100});
  room.layer("mDoor").clip("MovableCover", "mDoor", at("f11"), at("f11")).at(at("f11"), {.x = 300, .y = 100});
  room.layer("c1Win").clip("ClueWindow", "c1Win", at("f7"), at("f7")).at(at("f7"), {.x = 300, .y = 100});
  addRoomControls(room);
  lib.addSymbol(room.build());
}

struct RoomWorld : ShellWorld {
  explicit RoomWorld(rt::ScriptedHttp::Policy net = rt::ScriptedHttp::Policy::Offline)
      : RoomWorld(net, testSettings(), roomGame()) {}
  // A world of a subsystem above: its own settings, and the room's game with more to it.
  RoomWorld(rt::ScriptedHttp::Policy net, shell::Settings settings, Game game)
      : ShellWorld(net, std::move(settings), std::move(game)) {
    tap("gameAll.playbtn");
    tap("gameAll.skipbtn");
  }

  static Game roomGame() {
    freshStore();
    Game g;
    g.newGame = room::newGame;
    g.art = defineRoomArt;
    g.bind = [](rt::Behaviours& b) {
      room::bind(b);
      bindTestClips(b);
    };
    return g;
  }

  static void bindTestClips(rt::Behaviours& b) {
    using room::Group;
    b.bind("StarSlot1", [] { return std::make_unique<TestSlot>(Group::stars); });
    b.bind("StarSlot2", [] { return std::make_unique<TestSlot>(Group::stars); });
    for (const char* k : {"KeySlot1", "KeySlot2", "KeySlot3"})
      b.bind(k, [] { return std::make_unique<TestSlot>(Group::keyIcons); });
    for (const char* k : {"BlackSlot1", "BlackSlot2"}) b.bind(k, [] { return std::make_unique<TestSlot>(Group::blacks); });
    b.bind("ClueSlot", [] { return std::make_unique<TestSlot>(); });
    b.bind<TestExit>("Symbol232copy2_78");
    for (const char* host : {"Symbol20_504", "KeyDoor", "MovableCover", "ClueWindow", "ItemClrPpr", "ItemClrs",
                             "ItemCrds", "ItemBox1", "Face"})
      b.bind<Resting>(host);
  }

  rt::Clip& roomClip() { return *shellClip().clipChild("games"); }
  room::RoomClip& room() { return *dynamic_cast<room::RoomClip*>(roomClip().behaviour()); }
  std::string view() { return std::string(room().viewLabel()); }
  // Collects an item as a pickup does: shown, then added to the bar.
  rt::Node* collect(std::string_view name) {
    room().giveItem(name);
    return room().item(name);
  }
  // Waits out the start-up poll so the bar is set up (offline: 25 polls).
  void setUpBar() { settle(2600); }
  std::vector<double> barXs() {
    std::vector<double> xs;
    for (size_t i = 1; i < room().bar().andInvArray.size(); ++i) xs.push_back(room().bar().andInvArray[i]->x());
    return xs;
  }
  rt::Point centre(rt::Node& n) {
    rt::Rect b = n.stageBounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  void swipe(rt::Point from, rt::Point to) {
    rt.touchDown(from);
    rt.turn(rt.now());
    rt.touchMove(to);
    rt.touchUp(to);
    rt.turn(rt.now());
  }
  // Presses the item in the bar, drags it onto `to` and lets go; the return follows.
  void drag(const std::string& itemName, rt::Point to) {
    rt::Node* it = room().item(itemName);
    rt::Point from = centre(*it);
    rt.touchDown(from);
    rt.turn(rt.now());
    rt.touchMove(to);
    rt.turn(rt.now());
    rt.touchUp(to);
    rt.turn(rt.now());
    settle(20);
  }
};

}  // namespace fixture
