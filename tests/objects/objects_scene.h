#pragma once
// The room's objects in a room built in code. Every class of the objects'
// member tables gets a symbol with the frames, labels and children its table
// gives, and stands in its view as the tables place it; the room around them
// is the real room clip, counting the combination checks asked of it. View
// "f34", which no hotspot reaches, holds a gallery: every item picture, every
// container copy with its slot copies, the exit lock's copy and the second
// cover in its host.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/containers.h"
#include "objects/hosts.h"
#include "objects/item_pictures.h"
#include "objects/objects.h"
#include "objects/pickups.h"
#include "objects/slots.h"
#include "room/drop_table.h"
#include "room/room_scene.h"

namespace fixture {

// The room, counting the checks its slots ask for.
class SpyRoom : public room::RoomClip {
 public:
  void check(room::Group g) override {
    checks.push_back(g);
    RoomClip::check(g);
  }
  std::vector<room::Group> checks;
};

namespace objects_art {

using rt::SymbolBuilder;

inline std::string pictureClass(bool room::MyVar::*taken) {
  const objects::ItemPictureRow* row = objects::itemPictureOf(taken);
  if (!row) throw std::logic_error("an object without its picture class");
  return std::string(row->cls);
}

inline std::string head(std::string_view path) { return std::string(path.substr(0, path.find('.'))); }
inline std::string tail(std::string_view path) { return std::string(path.substr(path.rfind('.') + 1)); }

// The slots and drop areas that stand in the host at `instance` ("eyeDoor"),
// a layer each on frames [first, last], in a row below its objects.
inline void addSlotsOf(SymbolBuilder& b, std::string_view instance, int first = 1, int last = 1) {
  auto below = [&](std::string_view path) {
    return path.size() > instance.size() && path.substr(0, instance.size()) == instance && path[instance.size()] == '.' &&
           path.find('.', instance.size() + 1) == std::string_view::npos;
  };
  double x = 0;
  for (const objects::SlotRow& s : objects::slots()) {
    if (!below(s.instance)) continue;
    b.layer(tail(s.instance)).clip(std::string(s.cls), tail(s.instance), first, last).at(first, {.x = x, .y = 130});
    x += 50;
  }
  std::set<std::string> hits;
  for (const room::DropRow& d : room::dropRows())
    if (below(d.hitBox) && tail(d.hitBox).ends_with("Hit")) hits.insert(tail(d.hitBox));
  for (const std::string& h : hits)
    b.layer(h).shape({0, 0, 120, 40}, 0, h, first, last).hitArea().at(first, {.x = 0, .y = 180});
}

inline SymbolBuilder slotSymbol(std::string_view cls, int last, objects::Restore restore) {
  SymbolBuilder b{std::string(cls)};
  b.frames(last).stopAt(1).stopAt(last);
  if (restore == objects::Restore::End) b.label("end", last);
  b.layer("place").shape({0, 0, 40, 40}, 0xFF777777, "", 1, last);
  return b;
}

// A container: its objects from frame 2 on (on "close" too, so that a reopened
// container meets the same pictures again), its controls, its slots on frame 1.
inline SymbolBuilder containerSymbol(const objects::ContainerRow& c) {
  SymbolBuilder b{std::string(c.cls)};
  b.frames(c.close).label("open", c.open).label("close", c.close).stopAt(1).stopAt(c.open).stopAt(c.close);
  b.layer("door").shape({0, 0, 40, 40}, 0xFF553322, "", 1, c.close).at(1, {.x = 260, .y = 0});
  double x = 20;
  for (const objects::ContainerObject& o : c.objects) {
    b.layer(std::string(o.name)).clip(pictureClass(o.taken), std::string(o.name), 2, c.close).at(2, {.x = x, .y = 40});
    x += 100;
  }
  b.layer("close").shape({0, 0, 60, 60}, 0, c.closeControl(), c.open, c.open).hitArea().at(c.open, {.x = 200});
  b.layer("reopen").shape({0, 0, 60, 60}, 0, c.openControl(), c.close, c.close).hitArea().at(c.close, {.x = 200});
  if (c.opens == objects::Opens::Tap)
    b.layer("control").shape({0, 0, 60, 60}, 0, std::string(c.control), 1, 1).hitArea().at(1, {.x = 200});
  if (!c.instance.empty()) addSlotsOf(b, c.instance);
  return b;
}

inline void defineObjectArt(rt::Library& lib) {
  for (const objects::ItemPictureRow& p : objects::itemPictures())
    lib.addSymbol(SymbolBuilder(std::string(p.cls)).shape({-20, -20, 40, 40}, 0xFFCCAA44, "", 1, 1).build());
  for (const objects::SlotRow& s : objects::slots()) lib.addSymbol(slotSymbol(s.cls, s.last, s.restore).build());
  for (const objects::SlotCopyRow& s : objects::slotCopies())
    lib.addSymbol(slotSymbol(s.cls, s.last, s.restore).build());

  for (const objects::ContainerRow& c : objects::containers()) {
    SymbolBuilder b = containerSymbol(c);
    lib.addSymbol(b.build());
    // A container deep in a puzzle's host stands in a plain host of its own.
    if (c.depth == 2 && c.instance.empty())
      lib.addSymbol(SymbolBuilder("HostOf" + std::string(c.cls)).clip(std::string(c.cls), "box", 1, 1).build());
  }
  for (const objects::ContainerCopyRow& c : objects::containerCopies()) {
    SymbolBuilder b{std::string(c.cls)};
    b.frames(c.close).label("open", c.open).label("close", c.close).stopAt(1).stopAt(c.open).stopAt(c.close);
    b.layer("door").shape({0, 0, 30, 30}, 0xFF553322, "", 1, c.close);
    for (const objects::CopyMark& m : c.marks) b.layer(std::string(m.child)).clip("Plain", std::string(m.child), 1, c.close);
    // Its slot copies: the copies of the slots its container holds.
    for (const objects::ContainerRow& original : objects::containers()) {
      if (original.cls != c.copyOf || original.instance.empty()) continue;
      for (const objects::SlotCopyRow& sc : objects::slotCopies())
        for (const objects::SlotRow& s : objects::slots())
          if (s.cls == sc.copyOf && head(s.instance) == original.instance && s.instance.find('.') != std::string_view::npos)
            b.layer(tail(s.instance)).clip(std::string(sc.cls), tail(s.instance), 1, 1);
    }
    lib.addSymbol(b.build());
  }

  // The pickups; mDoor with the cover on frame 1 and the rest behind it on frame 2.
  for (const objects::PickupRow& p : objects::pickups()) {
    SymbolBuilder b{std::string(p.cls)};
    b.frames(p.offersOn).stopAt(1).stopAt(p.offersOn);
    const int f = p.offersOn;
    b.layer(std::string(p.object)).clip(pictureClass(p.taken), std::string(p.object), f, f).at(f, {.x = 40, .y = 40});
    if (p.instance == "mDoor") {
      b.layer("cover").clip("Symbol8_545", "cover", 1, 1);
      b.layer("box").clip("Symbol56_548", "box", 2, 2).at(2, {.x = 100, .y = 0});
      addSlotsOf(b, "mDoor", 2, 2);  // the plates and their drop area
    }
    lib.addSymbol(b.build());
  }
  for (const char* cover : {"Symbol8_545", "Symbol8copy_351"})
    lib.addSymbol(SymbolBuilder(cover).frames(12).label("end", 12).stopAt(1).stopAt(12)
                      .layer("screen").shape({0, 0, 80, 80}, 0xFF884422, "", 1, 12)
                      .layer("mve1").shape({0, 0, 80, 80}, 0, "mve1", 1, 1).hitArea()
                      .build());
  lib.addSymbol(SymbolBuilder("CoverHost").frames(2).stopAt(1).stopAt(2).clip("Symbol8copy_351", "cover", 1, 1).build());

  // The hosts: the star door with the clue box on frame 2, the exit lock, its copy.
  {
    SymbolBuilder b("Symbol20_504");
    b.frames(2).stopAt(1).stopAt(2);
    addSlotsOf(b, "starDoor");
    b.layer("box").clip("Symbol16_510", "box", 2, 2);
    lib.addSymbol(b.build());
  }
  {
    SymbolBuilder b("ExitLock");
    addSlotsOf(b, "kDoor");
    lib.addSymbol(b.build());
  }
  {
    SymbolBuilder b("ExitLockCopy");
    int k = 1;
    for (const char* cls : {"Symbol233copy2_80", "Symbol234copy2_82", "Symbol235copy2_83"}) {
      std::string name = "k" + std::to_string(k++);
      b.layer(name).clip(cls, name, 1, 1);
    }
    lib.addSymbol(b.build());
  }

  // The box windows and the egg box; the other windows' slot holders.
  for (const objects::BoxWindowRow& w : objects::boxWindows()) {
    SymbolBuilder b{std::string(w.cls)};
    b.frames(2).stopAt(1).stopAt(2);
    addSlotsOf(b, w.instance, 1, 2);  // on frame 2 too, so that a placed box slot is seen hiding itself
    if (w.instance == "b1Win") b.layer("box1").clip("EggBox", "box1", 2, 2);
    lib.addSymbol(b.build());
  }
  {
    SymbolBuilder b("EggBox");
    b.frames(16).label("end", 16).stopAt(1).stopAt(16);
    b.layer("lid").shape({0, 0, 120, 80}, 0xFF664422, "", 1, 16);
    addSlotsOf(b, "b1Win.box1");
    lib.addSymbol(b.build());
  }
  for (const char* win : {"n1Win", "crWin", "cpWin"}) {
    SymbolBuilder b(std::string("SlotHost_") + win);
    b.frames(2).stopAt(1).stopAt(2);
    addSlotsOf(b, win);
    lib.addSymbol(b.build());
  }
}

// What stands in a view: instance name and class, at a position.
struct Standing {
  std::string view, instance, cls;
  double x = 100, y = 60;
};

inline std::vector<Standing> standings() {
  std::vector<Standing> all;
  for (const objects::PickupRow& p : objects::pickups())
    all.push_back({std::string(p.view), p.instance.empty() ? "pickup" : std::string(p.instance), std::string(p.cls)});
  for (const objects::ContainerRow& c : objects::containers()) {
    if (c.instance.find('.') != std::string_view::npos) continue;  // inside a host of the tables
    if (c.depth == 2)
      all.push_back({std::string(c.view), "host" + std::string(c.cls), "HostOf" + std::string(c.cls)});
    else
      all.push_back({std::string(c.view), c.instance.empty() ? "box" : std::string(c.instance), std::string(c.cls)});
  }
  for (const objects::HostRow& h : objects::hosts())
    all.push_back({std::string(h.view), std::string(h.instance), std::string(h.cls)});
  for (const objects::BoxWindowRow& w : objects::boxWindows())
    all.push_back({std::string(w.view), std::string(w.instance), std::string(w.cls)});
  all.push_back({"f23", "n1Win", "SlotHost_n1Win"});
  all.push_back({"f27", "crWin", "SlotHost_crWin"});
  all.push_back({"f32", "cpWin", "SlotHost_cpWin"});
  // The gallery.
  double x = 0;
  for (const objects::ItemPictureRow& p : objects::itemPictures()) {
    all.push_back({"f34", "pic" + std::string(p.cls), std::string(p.cls), 30 + x, 20});
    x += 20;
  }
  x = 0;
  for (const objects::ContainerCopyRow& c : objects::containerCopies()) {
    all.push_back({"f34", "copy" + std::string(c.cls), std::string(c.cls), 20 + x, 100});
    x += 40;
  }
  all.push_back({"f34", "lockCopy", "ExitLockCopy", 100, 250});
  all.push_back({"f34", "coverHost", "CoverHost", 400, 250});
  return all;
}

// The path below the room of the clip of a class in the gallery or a view.
inline std::string pathOf(std::string_view cls) {
  for (const Standing& s : standings())
    if (s.cls == cls) return s.instance;
  for (const objects::ContainerRow& c : objects::containers())
    if (c.cls == cls) return c.instance.empty() ? "host" + std::string(c.cls) + ".box" : std::string(c.instance);
  for (const objects::SlotRow& s : objects::slots())
    if (s.cls == cls) return std::string(s.instance);
  for (const objects::SlotCopyRow& sc : objects::slotCopies()) {
    if (sc.cls != cls) continue;
    for (const objects::SlotRow& s : objects::slots()) {
      if (s.cls != sc.copyOf) continue;
      if (head(s.instance) == "kDoor") return "lockCopy." + tail(s.instance);
      for (const objects::ContainerRow& c : objects::containers())
        if (c.instance == head(s.instance))
          for (const objects::ContainerCopyRow& cc : objects::containerCopies())
            if (cc.copyOf == c.cls) return "copy" + std::string(cc.cls) + "." + tail(s.instance);
    }
  }
  throw std::logic_error("no place in the scene for " + std::string(cls));
}

inline void defineRoom(rt::Library& lib) {
  defineBarArt(lib);
  definePanelArt(lib);
  defineObjectArt(lib);
  lib.addSymbol(SymbolBuilder("Symbol232copy2_78").frames(41).stopAt(1).stopAt(41)
                    .shape({0, 0, 100, 200}, 0xFF553311, "door", 1, 41).build());
  lib.addSymbol(SymbolBuilder("ExitHolder").clip("Symbol232copy2_78", "dk1", 1, 1).build());

  SymbolBuilder room = fixture::roomTimeline([](int) { return 0xFF202020u; });
  int n = 0;
  std::map<std::string, int> inView;  // a second clip in a view stands beside the first
  for (const Standing& s : standings()) {
    int f = room::frameOfView(s.view);
    const double dx = s.view == "f34" ? 0 : 320.0 * inView[s.view]++;
    room.layer("obj" + std::to_string(n++)).clip(s.cls, s.instance, f, f).at(f, {.x = s.x + dx, .y = s.y});
  }
  fixture::addRoomControls(room);
  lib.addSymbol(room.build());
}

}  // namespace objects_art

// The game screen with the room of objects. `more` binds further behaviours
// (the puzzles' clips) after the objects'.
struct ObjectsWorld : ShellWorld {
  explicit ObjectsWorld(std::function<void(rt::Behaviours&)> more = {})
      : ShellWorld(rt::ScriptedHttp::Policy::Offline, testSettings(), game(std::move(more))) {
    tap("gameAll.playbtn");
    tap("gameAll.skipbtn");
  }

  static Game game(std::function<void(rt::Behaviours&)> more) {
    freshStore();
    Game g;
    g.newGame = room::newGame;
    g.art = objects_art::defineRoom;
    g.bind = [more](rt::Behaviours& b) {
      b.bind<SpyRoom>(std::string(room::RoomClip::kClass));
      objects::bind(b);
      if (more) more(b);
      for (const char* plain : {"ItemClrPpr", "ItemClrs", "ItemCrds", "ItemBox1", "Face"}) b.bind<Resting>(plain);
    };
    return g;
  }

  rt::Clip& roomClip() { return *shellClip().clipChild("games"); }
  SpyRoom& room() { return *dynamic_cast<SpyRoom*>(roomClip().behaviour()); }
  std::string view() { return std::string(room().viewLabel()); }
  bool locked() { return room().inputLocked(); }
  // Shows a view afresh: every clip in it is created again from the store.
  void show(std::string_view label) {
    room().showView("f25");  // a view with nothing in it
    room().showView(label);
  }
  rt::Node* in(std::string_view path) { return roomClip().find(path); }
  rt::Clip* clipIn(std::string_view path) {
    rt::Node* n = in(path);
    return n ? n->asClip() : nullptr;
  }
  // Whether a tap at that path below the room finds something to tap.
  bool tappable(std::string_view path) { return at("gameAll.games." + std::string(path)) != nullptr; }
  void tapIn(std::string_view path) { tap("gameAll.games." + std::string(path)); }
  // One frame tick of the 30 Hz timeline.
  void tick(int n = 1) { settle(n * rt::kFrameMs + 0.01); }
  std::vector<std::string> bar() { return room().bar().barNames(); }
  int plays(const std::string& id) {
    int k = 0;
    for (const auto& p : sound->plays) k += p.id == id;
    return k;
  }
  // Runs the clock to the next frame tick, `n` times.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      const uint64_t t = rt.tickCount();
      while (rt.tickCount() == t) rt.advanceTo(rt.now() + 1);
    }
  }
  // Runs frame ticks until the clip shows that frame (at most `limit` ticks).
  bool playTo(rt::Clip& c, int frame, int limit = 100) {
    for (int i = 0; i < limit && c.currentFrame() != frame; ++i) frames();
    return c.currentFrame() == frame;
  }
  // Waits out the start-up poll so the bar is set up (offline: 25 polls).
  void setUpBar() { settle(2600); }
  rt::Point centre(const rt::Node& n) {
    rt::Rect b = n.stageBounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  // Presses the item in the bar, drags it onto the node at `to` and lets go.
  void drag(std::string_view item, std::string_view to) {
    rt::Point from = centre(*room().item(item)), onto = centre(*in(to));
    rt.touchDown(from);
    rt.turn(rt.now());
    rt.touchMove(onto);
    rt.turn(rt.now());
    rt.touchUp(onto);
    rt.turn(rt.now());
    settle(20);
  }
};

}  // namespace fixture
