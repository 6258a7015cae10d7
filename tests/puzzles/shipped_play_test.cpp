// The locks, the counter machine, the panel and the box prizes played on the
// art as packed for the game, with the room's, the objects' and the puzzles'
// code: every lock opens by taps where the player sees its wheels, from the
// state its view starts in, and a wheel turned past its target comes round to
// it again. (puzzle_art_test.cpp checks the same art's frames and labels.)
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/loader.h"
#include "automation/node_path.h"
#include "objects/objects.h"
#include "puzzles/box_prize.h"
#include "puzzles/locks.h"
#include "puzzles/puzzles.h"
#include "puzzles/wheel.h"
#include "room/room_scene.h"

#ifdef ER_ASSET_DIR

using fixture::ShellWorld;
using puzzles::LockRow;
using puzzles::Solved;

namespace {

room::MyVar& store() { return room::store(); }

// Where each lock stands.
const char* viewOf(std::string_view cls) {
  struct Place { const char* cls; const char* view; };
  static const Place places[] = {{"Symbol112_624", "f24"}, {"Symbol184_758", "f37"}, {"Symbol223_798", "f41"},
                                 {"Symbol18copy4_720", "f33"}, {"Symbol12copy4_605", "f20"}, {"Symbol14_639", "f24"},
                                 {"Symbol29copy2_519", "f8"}, {"Symbol202_773", "f40"}};
  for (const Place& p : places)
    if (p.cls == cls) return p.view;
  throw std::invalid_argument("no view for " + std::string(cls));
}

rt::Clip* findClass(rt::Node& n, std::string_view cls) {
  if (rt::Clip* c = n.asClip(); c && c->className() == cls) return c;
  for (const auto& k : n.children())
    if (rt::Clip* c = findClass(*k, cls)) return c;
  return nullptr;
}

std::string describe(const rt::Node* n) {
  if (!n) return "nothing";
  std::string s;
  for (const rt::Node* p = n; p && p->parent(); p = p->parent())
    s = (p->name().empty() ? "(" + std::string(p->className()) + ")" : p->name()) + (s.empty() ? "" : "." + s);
  return s;
}

rt::Clip* parentClip(rt::Node& n) { return n.parent() ? n.parent()->asClip() : nullptr; }

struct ShippedGame {
  std::unique_ptr<ShellWorld> w;
  rt::Clip* room = nullptr;
  room::RoomClip* code = nullptr;

  ShippedGame() {
    ShellWorld::Game game;
    game.art = [](rt::Library& lib) { rt::loadAssets(lib, ER_ASSET_DIR, 1); };
    game.bind = [](rt::Behaviours& b) {
      room::bind(b);
      objects::bind(b);
      puzzles::bind(b);
    };
    game.newGame = room::newGame;
    fixture::freshStore();
    w = std::make_unique<ShellWorld>(rt::ScriptedHttp::Policy::Offline, fixture::testSettings(), game);
    w->shellClip().gotoAndStop("game");
    w->settle();
    room = w->shellClip().clipChild("games");
    code = dynamic_cast<room::RoomClip*>(room->behaviour());
    w->settle(4000);  // the bar is set up once the start-up poll gives up
  }
  void show(std::string_view view) {
    code->showView("main");
    code->showView(view);
    // What opens by itself there (a box whose puzzle is solved) runs to its end.
    for (int t = 0; t < 30 && (t == 0 || locked()); ++t) w->settle(100);
  }
  rt::Clip& find(std::string_view cls) {
    rt::Clip* c = findClass(*room, cls);
    if (!c) throw std::runtime_error("no " + std::string(cls) + " in view " + std::string(code->viewLabel()));
    return *c;
  }
  // A player's tap on what they see of a node: true when the touch reaches it.
  bool tap(rt::Node& target) {
    rt::Rect b = rt::visibleStageBounds(target);
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    rt::Node* hit = w->rt.input().hitTest(p);
    lastHit = describe(hit);
    w->rt.touchDown(p);
    w->rt.turn(w->rt.now());
    w->rt.touchUp(p);
    w->rt.turn(w->rt.now());
    return hit && target.contains(hit);
  }
  bool locked() { return code->inputLocked(); }
  std::string lastHit;  // what the last tap reached
};

puzzles::Wheel& wheelOf(rt::Clip& lock, int k) {
  rt::Clip* c = lock.clipChild("n" + std::to_string(k));
  auto* wh = c ? dynamic_cast<puzzles::Wheel*>(c->behaviour()) : nullptr;
  if (!wh) throw std::runtime_error("no wheel n" + std::to_string(k) + " in " + std::string(lock.className()));
  return *wh;
}

// Taps a wheel until it shows `target`; fails when a tap misses it or the
// target never comes.
void turnTo(ShippedGame& g, rt::Clip& lock, int k, std::string_view target) {
  for (int taps = 0; wheelOf(lock, k).position() != target; ++taps) {
    ASSERT_LT(taps, 12) << "n" << k << " never shows " << target;
    ASSERT_TRUE(g.tap(wheelOf(lock, k).clip())) << "the tap on n" << k << " reaches " << g.lastHit;
    g.w->settle(300);
  }
}

int ring(const puzzles::WheelKind& k) { return k.turn == puzzles::Turn::Named ? k.turns : k.frames - 1; }

}  // namespace

TEST(PuzzlesPlayed, EveryLockOpensByTapsFromWhereThePlayerStands) {
  for (const LockRow& row : puzzles::lockRows()) {
    SCOPED_TRACE(std::string(row.what));
    ShippedGame g;
    for (auto f : row.clue) store().*f = true;
    if (row.solved == Solved::OpenBox) store().box2_Hitted = true;
    if (!row.consumes.empty()) g.code->giveItem(row.consumes);
    g.show(viewOf(row.cls));
    rt::Clip& lock = g.find(row.cls);
    // The board leaves its host when the host moves on: keep both while the test looks.
    const std::shared_ptr<rt::Node> keep = lock.shared_from_this();
    rt::Clip* host = parentClip(lock);
    const std::shared_ptr<rt::Node> keepHost = host ? host->shared_from_this() : nullptr;
    // The first wheel overshoots its target and comes round to it again, where a wheel can.
    const puzzles::WheelKind& kind = puzzles::wheelKind(row.wheelKind);
    turnTo(g, lock, 1, row.targets[0]);
    if (kind.turn != puzzles::Turn::Play) {
      for (int i = 0; i < ring(kind); ++i) {
        ASSERT_TRUE(g.tap(wheelOf(lock, 1).clip())) << "the tap on n1 reaches " << g.lastHit;
        g.w->settle(300);
      }
      EXPECT_EQ(wheelOf(lock, 1).position(), row.targets[0]) << "round once, n1 is back on its target";
    }
    for (int k = 1; k <= row.wheels && !(store().*row.flag); ++k)
      turnTo(g, lock, k, row.targets[static_cast<size_t>(k - 1)]);
    ASSERT_TRUE(store().*row.flag);
    g.w->settle(3000);
    EXPECT_FALSE(g.locked());
    switch (row.solved) {
      case Solved::Frame2:
        EXPECT_EQ(lock.currentFrame(), 2);
        EXPECT_TRUE(findClass(lock, row.uncovers)) << row.uncovers;
        break;
      case Solved::Reveal: {
        rt::Clip& stages = g.find(puzzles::Reveal::kStageHost);
        EXPECT_EQ(stages.currentFrame(), 2);
        EXPECT_TRUE(findClass(stages, row.uncovers)) << row.uncovers;
        break;
      }
      case Solved::OpenBox:
        EXPECT_EQ(lock.currentLabel(), "end");
        EXPECT_TRUE(findClass(lock, row.uncovers)) << row.uncovers;
        break;
      case Solved::Host:
        ASSERT_TRUE(host);
        EXPECT_EQ(host->currentFrame(), 2);
        EXPECT_TRUE(findClass(*host, row.uncovers)) << row.uncovers;
        break;
    }
  }
}

TEST(PuzzlesPlayed, TheCounterMachineOpensByTaps) {
  ShippedGame g;
  store().numClue = true;
  g.code->giveItem("Clue1");
  g.show(viewOf("Symbol29copy2_519"));
  rt::Clip& machine = g.find("Symbol29copy2_519");
  rt::Clip* host = parentClip(machine);
  ASSERT_TRUE(host);
  auto tapIn = [&](const char* name, int times = 1, double wait = 300) {
    for (int i = 0; i < times; ++i) {
      rt::Node* n = machine.child(name);
      ASSERT_TRUE(n) << name;
      ASSERT_TRUE(g.tap(*n)) << "the tap on " << name << " reaches " << g.lastHit;
      g.w->settle(wait);
    }
  };
  // Each counter set going so that the last press brings all four home:
  // 3, 7, 5 and 9 advances from the start.
  tapIn("a4");
  tapIn("btn", 2);
  tapIn("a2");
  tapIn("btn", 2);
  tapIn("a3");
  tapIn("btn", 2);
  tapIn("a1");
  tapIn("btn", 3);
  ASSERT_TRUE(store().Check1);
  g.w->settle(3000);
  EXPECT_FALSE(g.locked());
  EXPECT_EQ(g.find(host->className()).currentFrame(), 2);
  EXPECT_TRUE(findClass(*host, "Symbol27_538")) << "the key box";
  EXPECT_TRUE(g.code->bar().barNames().empty()) << "Clue1 left the bar";
}

TEST(PuzzlesPlayed, ThePanelsButtonsTwoThreeAndFiveGiveItsClue) {
  ShippedGame g;
  g.show(viewOf("Symbol202_773"));
  rt::Clip& panel = g.find("Symbol202_773");
  for (int n : {5, 2, 3}) {
    rt::Clip* b = panel.clipChild("n" + std::to_string(n));
    ASSERT_TRUE(b);
    EXPECT_TRUE(g.tap(*b)) << "button " << n;
    EXPECT_EQ(b->currentFrame(), 2);
  }
  EXPECT_TRUE(store().clrclkClue);
}

TEST(PuzzlesPlayed, AnOpenBoxHandsOutItsPrizeAndClosesItsWindow) {
  struct Open { const char* item; bool room::MyVar::*placed; bool room::MyVar::*opened; };
  using M = room::MyVar;
  for (Open o : {Open{"Box1", &M::box1_Hitted, &M::eggs}, Open{"Box2", &M::box2_Hitted, &M::Check2},
                 Open{"Box3", &M::box3_Hitted, &M::txtEntr1}}) {
    SCOPED_TRACE(o.item);
    const puzzles::BoxPrize* p = nullptr;
    for (const auto& row : puzzles::boxPrizes())
      if (row.boxItem == o.item) p = &row;
    ASSERT_TRUE(p);
    ShippedGame g;
    store().*o.placed = store().*o.opened = true;
    g.code->giveItem(p->boxItem);
    g.show("f2");
    ASSERT_TRUE(g.tap(*g.code->item(p->boxItem)));
    g.w->settle(300);
    ASSERT_EQ(g.code->viewLabel(), p->window);
    rt::Clip& box = g.find(p->boxClass);
    EXPECT_EQ(box.currentLabel(), "end");
    rt::Node* prize = box.child(p->prize);
    ASSERT_TRUE(prize && prize->visible());
    EXPECT_TRUE(g.tap(*prize)) << "the prize is there to tap";
    g.w->settle(1500);
    EXPECT_EQ(g.code->viewLabel(), "f2");
    EXPECT_EQ(g.code->bar().barNames(), (std::vector<std::string>{std::string(p->prizeItem)}));
    EXPECT_FALSE(g.locked());
  }
}

#endif
