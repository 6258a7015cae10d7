#pragma once
// The room of tests/room/room_scene.h with the puzzles standing in their views,
// built in code: the locks with their wheels and dials (the frames and labels
// the art must carry), the counter machine, the clue sheets and papers, the
// six-button panel and the box windows with their boxes and prizes. Boxes that
// a solved lock uncovers are plain pictures here; they are the objects' clips.
// (boards_scene.h builds the boards' own small room beside it: the names of the
// two scenes differ, as both live in one test program.)

#include <string>
#include <vector>

#include "puzzles/puzzles.h"
#include "room/room_scene.h"

namespace fixture {

// Where a puzzle stands: its view, its path below the room clip and its class.
struct PuzzlePlace {
  const char* view;
  const char* path;
  const char* cls;
};

inline const std::vector<PuzzlePlace>& puzzlePlaces() {
  static const std::vector<PuzzlePlace> places = {
      {"f24", "fiveWheels", "Symbol112_624"},
      {"f37", "fourWheels", "Symbol184_758"},
      {"f41", "threeWheels", "Symbol223_798"},
      {"f33", "stages.clrLock", "Symbol18copy4_720"},
      {"f20", "b2Win.dialLock", "Symbol12copy4_605"},
      {"f24", "dialHost.dialBoard", "Symbol14_639"},
      {"f8", "machineHost.machine", "Symbol29copy2_519"},
      {"f15", "b1Win.box1", "Symbol83_566"},
      {"f29", "b3Win.codeBox", "Symbol12copy10_674"},
      {"f40", "buttonPanel", "Symbol202_773"},
  };
  return places;
}

inline const PuzzlePlace& placeOf(std::string_view cls) {
  for (const auto& p : puzzlePlaces())
    if (p.cls == cls) return p;
  throw std::invalid_argument("no place for " + std::string(cls));
}

// A clip with the wheel's frames and labels: a1 ... on the given frames.
inline rt::SymbolDef turningSymbol(const std::string& cls, int frames, std::vector<std::pair<std::string, int>> labels,
                                   std::vector<int> stops) {
  rt::SymbolBuilder b(cls);
  b.frames(frames);
  for (auto& [l, f] : labels) b.label(l, f);
  for (int f : stops) b.stopAt(f);
  b.shape({-20, -20, 40, 40}, 0xFF997755, "face", 1, frames);
  return b.build();
}

// Labels of the dials and counters: "a<k>" on each resting frame, "b<k>" on the first frame of turn k.
inline std::vector<std::pair<std::string, int>> dialLabels(int turns) {
  std::vector<std::pair<std::string, int>> l;
  for (int k = 1; k <= turns; ++k) {
    l.push_back({"a" + std::to_string(k), k == 1 ? 1 : 5 * (k - 1)});
    l.push_back({"b" + std::to_string(k), k == 1 ? 2 : 5 * (k - 1) + 1});
  }
  return l;
}
inline std::vector<int> dialStops(int turns) {
  std::vector<int> s = {1};
  for (int k = 1; k <= turns; ++k) s.push_back(5 * k);
  if (turns == 10) s.back() = 51;
  return s;
}

inline void defineWheelArt(rt::Library& lib) {
  auto numbered = [](int n) {
    std::vector<std::pair<std::string, int>> l;
    for (int f = 1; f <= n; ++f) l.push_back({"a" + std::to_string(f), f});
    return l;
  };
  std::vector<int> all8 = {1, 2, 3, 4, 5, 6, 7, 8}, all7 = {1, 2, 3, 4, 5, 6, 7};
  lib.addSymbol(turningSymbol("Symbol112_799", 8, numbered(8), all8));
  lib.addSymbol(turningSymbol("Symbol19copy5_721", 7, numbered(7), all7));
  lib.addSymbol(turningSymbol("Symbol141copy_626", 20, {{"a1", 1}, {"a2", 5}, {"a3", 10}, {"a4", 15}, {"a5", 20}},
                              {1, 5, 10, 15, 20}));
  lib.addSymbol(turningSymbol("Symbol80_602", 20, dialLabels(4), dialStops(4)));
  lib.addSymbol(turningSymbol("Symbol66copy3_641", 51, dialLabels(10), dialStops(10)));
  lib.addSymbol(turningSymbol("Symbol66copy10_530", 51, dialLabels(10), dialStops(10)));
}

// A lock clip: its wheels n1 ... on frame 1 in a row, and what frame 2 holds.
inline rt::SymbolDef lockSymbol(const std::string& cls, int wheels, const std::string& wheelCls, int frames,
                                std::vector<std::tuple<std::string, std::string, int, int>> extra = {}) {
  rt::SymbolBuilder b(cls);
  b.frames(frames);
  b.layer("plate").shape({0, 0, 80.0 * wheels + 40, 120}, 0xFF443322, "", 1, frames);
  for (int k = 1; k <= wheels; ++k)
    b.layer("n" + std::to_string(k)).clip(wheelCls, "n" + std::to_string(k), 1, 1).at(1, {.x = 60.0 + 80 * (k - 1), .y = 60});
  for (auto& [c, name, first, last] : extra) b.layer(name).clip(c, name, first, last).at(first, {.x = 60, .y = 150});
  return b.build();
}

inline void definePuzzleArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  defineWheelArt(lib);
  lib.addSymbol(boxSymbol("Box", 60, 40, 0xFF224466));
  lib.addSymbol(boxSymbol("Prize", 50, 50, 0xFFEEDD22));
  // The wheel locks, the board and its host, the colour-wheel lock in its stage host.
  for (auto [cls, n, wheelCls, box] :
       {std::tuple{"Symbol112_624", 5, "Symbol141copy_626", "cardBox1"}, std::tuple{"Symbol184_758", 4, "Symbol112_799", "dogBox2"},
        std::tuple{"Symbol223_798", 3, "Symbol112_799", "pieceBox2"}}) {
    rt::SymbolDef d = lockSymbol(cls, n, wheelCls, 2, {{"Box", box, 2, 2}});
    d.stops = {1, 2};
    lib.addSymbol(std::move(d));
  }
  // Latches and lamps: a barred look on frame 1, a free or lit one on frame 2.
  lib.addSymbol(SymbolBuilder("Signal").frames(2).stopAt(1).stopAt(2).shape({0, 0, 20, 20}, 0xFFFFCC00, "", 1, 2).build());
  lib.addSymbol(lockSymbol("Symbol14_639", 5, "Symbol66copy3_641", 1, {{"Signal", "latch", 1, 1}}));
  lib.addSymbol(SymbolBuilder("BoardHost").frames(2).stopAt(1).stopAt(2)
                    .layer("board").clip("Symbol14_639", "dialBoard", 1, 1)
                    .layer("box").clip("Box", "cardBox2", 2, 2).at(2, {.x = 60, .y = 60})
                    .build());
  lib.addSymbol(SymbolBuilder("Symbol176_722").frames(10).stopAt(1).stopAt(10).shape({0, 0, 30, 30}, 0xFF00AA00, "", 1, 10).build());
  lib.addSymbol(lockSymbol("Symbol18copy4_720", 4, "Symbol19copy5_721", 1, {{"Symbol176_722", "clp", 1, 1}}));
  lib.addSymbol(boxSymbol("SwapBoard", 300, 200, 0xFF335577));
  lib.addSymbol(SymbolBuilder("Symbol175_719").frames(2).stopAt(1).stopAt(2)
                    .layer("lock").clip("Symbol18copy4_720", "clrLock", 1, 1)
                    .layer("board").clip("SwapBoard", "swapHolder", 2, 2)
                    .build());
  // The box windows: frame 1 the drop area, frame 2 the box.
  auto boxWindow = [&](const char* cls, const char* hit, const char* box, const char* boxCls) {
    lib.addSymbol(SymbolBuilder(cls).frames(2).stopAt(1).stopAt(2)
                      .layer("hit").clip("HitBox", hit, 1, 1)
                      .layer("box").clip(boxCls, box, 2, 2).at(2, {.x = 100, .y = 60})
                      .build());
  };
  {
    rt::SymbolDef d = lockSymbol("Symbol12copy4_605", 4, "Symbol80_602", 30, {{"Prize", "hand2", 18, 30}});
    d.labels = {{"end", 30}};
    d.stops = {1, 30};
    lib.addSymbol(std::move(d));
  }
  boxWindow("BoxWindow2", "b2Hit", "dialLock", "Symbol12copy4_605");
  lib.addSymbol(SymbolBuilder("EggSlot1").frames(5).shape({0, 0, 30, 30}, 0xFFFFFFFF, "p", 1, 5).build());
  lib.addSymbol(SymbolBuilder("EggSlot2").frames(5).shape({0, 0, 30, 30}, 0xFFFFFFFF, "p", 1, 5).build());
  lib.addSymbol(SymbolBuilder("Symbol83_566").frames(16).label("end", 16).stopAt(1).stopAt(16)
                    .layer("box").shape({0, 0, 200, 120}, 0xFF775533, "", 1, 16)
                    .layer("e1").clip("EggSlot1", "e1", 1, 1).at(1, {.x = 40, .y = 40})
                    .layer("e2").clip("EggSlot2", "e2", 1, 1).at(1, {.x = 120, .y = 40})
                    .layer("eye").clip("Prize", "eye1", 16, 16).at(16, {.x = 70, .y = 30})
                    .build());
  boxWindow("BoxWindow1", "b1Hit", "box1", "Symbol83_566");
  // Box 3's code box as far as its prize goes: it opens on its own frames.
  lib.addSymbol(SymbolBuilder("Symbol12copy10_674").frames(32).label("end", 32).stopAt(1).stopAt(32)
                    .layer("box").shape({0, 0, 200, 120}, 0xFF557733, "", 1, 32)
                    .layer("prize").clip("Prize", "keyIcon2", 32, 32).at(32, {.x = 70, .y = 30})
                    .build());
  boxWindow("BoxWindow3", "b3Hit", "codeBox", "Symbol12copy10_674");

  // The counter machine on frame 1 of its host, the key box on frame 2.
  lib.addSymbol(SymbolBuilder("Toggle").frames(9).label("s1", 6).stopAt(1).stopAt(5).stopAt(9)
                    .shape({-20, -20, 40, 40}, 0xFF888888, "", 1, 9).build());
  lib.addSymbol(SymbolBuilder("PushButton").frames(2).stopAt(1).stopAt(2).shape({-25, -25, 50, 50}, 0xFFAA2222, "", 1, 2).build());
  lib.addSymbol(SymbolBuilder("Works").frames(18).stopAt(1).shape({0, 0, 20, 20}, 0xFF222222, "", 1, 18).build());
  {
    SymbolBuilder m("Symbol29copy2_519");
    for (int s = 1; s <= 4; ++s) {
      const std::string n = std::to_string(s);
      lib.addSymbol(SymbolBuilder("Housing" + n).clip("Symbol66copy10_530", "bb" + n, 1, 1).build());
      m.layer("b" + n).clip("Housing" + n, "b" + n, 1, 1).at(1, {.x = 60.0 + 80 * (s - 1), .y = 60});
      m.layer("a" + n).clip("Toggle", "a" + n, 1, 1).at(1, {.x = 60.0 + 80 * (s - 1), .y = 160});
    }
    m.layer("btn").clip("PushButton", "btn", 1, 1).at(1, {.x = 420, .y = 110});
    m.layer("rnd").clip("Works", "rnd", 1, 1).at(1, {.x = 420, .y = 30});
    lib.addSymbol(m.build());
  }
  lib.addSymbol(SymbolBuilder("MachineHost").frames(2).stopAt(1).stopAt(2)
                    .layer("machine").clip("Symbol29copy2_519", "machine", 1, 1)
                    .layer("box").clip("Box", "keyBox", 2, 2).at(2, {.x = 60, .y = 60})
                    .build());

  // The clue sheets in their windows, the colour papers, the panel.
  for (auto [cls, frames] : {std::pair{"Symbol26_512", 22}, std::pair{"Symbol79_591", 15}, std::pair{"Symbol21_770", 19}})
    lib.addSymbol(SymbolBuilder(cls).frames(frames).label("end", frames).stopAt(1).stopAt(frames)
                      .shape({0, 0, 120, 80}, 0xFFEEEECC, "", 1, frames).build());
  auto clueWindow = [&](const char* cls, const char* hit, const char* slot, const char* slotCls) {
    lib.addSymbol(SymbolBuilder(cls)
                      .layer("hit").clip("HitBox", hit, 1, 1)
                      .layer("slot").clip(slotCls, slot, 1, 1).at(1, {.x = 40, .y = 30})
                      .build());
  };
  clueWindow("ClueWindow1", "c1Hit", "c1", "Symbol26_512");
  clueWindow("ClueWindow2", "c2Hit", "c2", "Symbol79_591");
  clueWindow("ScrollWindow", "sHit", "s1", "Symbol21_770");
  for (auto [cls, hit, s1, s2] : {std::tuple{"Symbol98_615", "n1Hit", "PieceSlot1", "PieceSlot2"},
                                  std::tuple{"Symbol98copy2_705", "cpHit", "PaperSlot1", "PaperSlot2"}}) {
    lib.addSymbol(SymbolBuilder(s1).frames(5).shape({0, 0, 30, 30}, 0xFFFFFFFF, "p", 1, 5).build());
    lib.addSymbol(SymbolBuilder(s2).frames(5).shape({0, 0, 30, 30}, 0xFFFFFFFF, "p", 1, 5).build());
    lib.addSymbol(SymbolBuilder(cls).frames(2).stopAt(1).stopAt(2)
                      .layer("hit").clip("HitBox", hit, 1, 1)
                      .layer("c1").clip(s1, "c1", 1, 1).at(1, {.x = 20, .y = 20})
                      .layer("c2").clip(s2, "c2", 1, 1).at(1, {.x = 120, .y = 20})
                      .build());
  }
  lib.addSymbol(SymbolBuilder("PanelButton").frames(2).stopAt(1).stopAt(2).shape({-20, -20, 40, 40}, 0xFFCCCCCC, "", 1, 2).build());
  {
    SymbolBuilder p("Symbol202_773");
    for (int n = 1; n <= 6; ++n)
      p.layer("n" + std::to_string(n)).clip("PanelButton", "n" + std::to_string(n), 1, 1).at(1, {.x = 60.0 + 70 * (n - 1), .y = 60});
    p.layer("lamp").clip("Signal", "lamp", 1, 1).at(1, {.x = 250, .y = 10});
    lib.addSymbol(p.build());
  }
}

// The room symbol of room_scene.h with the puzzles' clips in their views,
// between the views' pictures and the hotspots.
inline void definePuzzleRoom(rt::Library& lib) {
  rt::Library scratch;
  defineRoomArt(scratch);
  auto at = [](const char* view) { return room::frameOfView(view); };
  struct Put { const char* view; const char* name; const char* cls; double x, y; };
  const std::vector<Put> puts = {
      {"f24", "fiveWheels", "Symbol112_624", 40, 60},        {"f24", "dialHost", "BoardHost", 40, 220},
      {"f37", "fourWheels", "Symbol184_758", 100, 100},      {"f41", "threeWheels", "Symbol223_798", 100, 100},
      {"f33", "stages", "Symbol175_719", 100, 100},        {"f20", "b2Win", "BoxWindow2", 150, 60},
      {"f15", "b1Win", "BoxWindow1", 150, 60},             {"f29", "b3Win", "BoxWindow3", 150, 60},
      {"f8", "machineHost", "MachineHost", 100, 60},       {"f7", "c1Win", "ClueWindow1", 250, 100},
      {"f18", "c2Win", "ClueWindow2", 250, 100},           {"f39", "sWin", "ScrollWindow", 250, 100},
      {"f23", "n1Win", "Symbol98_615", 250, 100},          {"f32", "cpWin", "Symbol98copy2_705", 250, 100},
      {"f40", "buttonPanel", "Symbol202_773", 150, 100},
  };
  for (const auto& [cls, def] : scratch.symbols()) {
    rt::SymbolDef d = def;
    if (cls == room::RoomClip::kClass) {
      std::erase_if(d.layers, [](const rt::Layer& l) { return l.name == "c1Win"; });
      rt::SymbolBuilder extra("extra");
      extra.frames(d.frameCount);
      for (const Put& p : puts)
        extra.layer(std::string("pz ") + p.name).clip(p.cls, p.name, at(p.view), at(p.view)).at(at(p.view), {.x = p.x, .y = p.y});
      rt::SymbolDef e = extra.build();
      d.layers.insert(d.layers.begin() + 1, e.layers.begin(), e.layers.end());
    }
    lib.addSymbol(std::move(d));
  }
  definePuzzleArt(lib);
}

// A box window: shows its box (frame 2) once the box has been laid in.
class TestBoxWindow : public rt::Behaviour {
 public:
  explicit TestBoxWindow(bool room::MyVar::*placed) : placed_(placed) {}
  void attached() override {
    frame(1, [this] {
      clip().stop();
      if (room::store().*placed_) clip().gotoAndStop(2);
    });
    frame(2, [this] { clip().stop(); });
  }

 private:
  bool room::MyVar::*placed_;
};

struct PuzzleRoomWorld : ShellWorld {
  PuzzleRoomWorld() : ShellWorld(rt::ScriptedHttp::Policy::Offline, testSettings(), game()) {
    tap("gameAll.playbtn");
    tap("gameAll.skipbtn");
    settle(2600);  // the start-up poll gives up and sets up the bar
  }

  static Game game() {
    freshStore();
    Game g;
    g.newGame = room::newGame;
    g.art = definePuzzleRoom;
    g.bind = [](rt::Behaviours& b) {
      room::bind(b);
      RoomWorld::bindTestClips(b);
      puzzles::bind(b);
      bindTestClips(b);
    };
    return g;
  }

  static void bindTestClips(rt::Behaviours& b) {
    using room::Group;
    using M = room::MyVar;
    for (const char* k : {"EggSlot1", "EggSlot2"}) b.bind(k, [] { return std::make_unique<TestSlot>(Group::eggs); });
    for (const char* k : {"PieceSlot1", "PieceSlot2"}) b.bind(k, [] { return std::make_unique<TestSlot>(Group::clrPieces); });
    for (const char* k : {"PaperSlot1", "PaperSlot2"}) b.bind(k, [] { return std::make_unique<TestSlot>(Group::clrPapers); });
    b.bind("BoxWindow1", [] { return std::make_unique<TestBoxWindow>(&M::box1_Hitted); });
    b.bind("BoxWindow2", [] { return std::make_unique<TestBoxWindow>(&M::box2_Hitted); });
    b.bind("BoxWindow3", [] { return std::make_unique<TestBoxWindow>(&M::box3_Hitted); });
    // Clips that only show what code sends them to (toggles and the works play
    // on by themselves, as their art says).
    for (const char* host : {"BoardHost", "MachineHost", "Symbol175_719", "Box", "Prize", "PushButton", "PanelButton",
                             "ClueWindow1", "ClueWindow2", "ScrollWindow"})
      b.bind<Resting>(host);
  }

  rt::Clip& roomClip() { return *shellClip().clipChild("games"); }
  room::RoomClip& room() { return *dynamic_cast<room::RoomClip*>(roomClip().behaviour()); }
  std::string view() { return std::string(room().viewLabel()); }
  // Shows a view afresh, as arriving from its wall does.
  void enter(std::string_view view) {
    room().showView("main");
    room().showView(view);
  }
  rt::Node* in(const std::string& path) { return roomClip().find(path); }
  rt::Clip* clipIn(const std::string& path) {
    rt::Node* n = in(path);
    return n ? n->asClip() : nullptr;
  }
  template <class T>
  T* behaviourIn(const std::string& path) {
    rt::Clip* c = clipIn(path);
    return c ? dynamic_cast<T*>(c->behaviour()) : nullptr;
  }
  void tapIn(const std::string& path) { tap("gameAll.games." + path); }
  bool locked() { return room().inputLocked(); }
  rt::Node* collect(std::string_view item) {
    room().giveItem(item);
    return room().item(item);
  }
  rt::Point centre(rt::Node& n) {
    rt::Rect b = n.stageBounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  // Presses an item in the bar and lets go where it was pressed.
  void press(std::string_view item) {
    rt::Point p = centre(*room().item(item));
    rt.touchDown(p);
    rt.turn(rt.now());
    rt.touchUp(p);
    rt.turn(rt.now());
    settle(20);
  }
  void drag(std::string_view item, rt::Point to) {
    rt::Point from = centre(*room().item(item));
    rt.touchDown(from);
    rt.turn(rt.now());
    rt.touchMove(to);
    rt.turn(rt.now());
    rt.touchUp(to);
    rt.turn(rt.now());
    settle(20);
  }
  bool played(std::string_view id, size_t since = 0) {
    for (size_t i = since; i < sound->plays.size(); ++i)
      if (sound->plays[i].id == id) return true;
    return false;
  }
};

}  // namespace fixture
