// The room's art, as packed for the game, with the room's code: every hotspot
// lies over a drawn object and takes the touch there, every control is
// fingertip-sized and uncovered, every view has its own picture, the bag shows
// four slots and hides the rest, the panels stay out of sight until they slide
// in, a modal layer takes the touches behind it but not its own, every word fits
// its field, and the exit door opens onto daylight.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/loader.h"
#include "core/graphic.h"
#include "render/font.h"
#include "render/glyph_text.h"
#include "room/room_scene.h"
#include "support/text_fields.h"

#ifdef ER_ASSET_DIR

using fixture::ShellWorld;

namespace {

constexpr double kScreenW = 800, kScreenH = 480;

struct ShippedRoom {
  std::unique_ptr<ShellWorld> w;
  rt::Clip* room = nullptr;
  room::RoomClip* code = nullptr;

  ShippedRoom() {
    ShellWorld::Game game;
    game.art = [](rt::Library& lib) { rt::loadAssets(lib, ER_ASSET_DIR, 1); };
    game.bind = room::bind;
    game.newGame = room::newGame;
    fixture::freshStore();
    w = std::make_unique<ShellWorld>(rt::ScriptedHttp::Policy::Offline, fixture::testSettings(), game);
    w->shellClip().gotoAndStop("game");
    w->settle();
    room = w->shellClip().clipChild("games");
    if (room) code = dynamic_cast<room::RoomClip*>(room->behaviour());
    // The start-up poll gives up on the (offline) probe and sets up the bar,
    // which takes the shell's loading indicator away.
    w->settle(4000);
  }
  rt::Node* hitAt(rt::Point p) { return w->rt.input().hitTest(p); }
};

rt::Point centre(const rt::Rect& b) { return {b.x + b.width / 2, b.y + b.height / 2}; }

std::string describe(const rt::Node* n) {
  if (!n) return "nothing";
  std::string s;
  for (const rt::Node* p = n; p && p->parent(); p = p->parent())
    s = (p->name().empty() ? "(" + std::string(p->className()) + ")" : p->name()) + (s.empty() ? "" : "." + s);
  return s;
}

bool insideScreen(const rt::Rect& b, double bottom = kScreenH) {
  return b.x >= -0.01 && b.y >= -0.01 && b.right() <= kScreenW + 0.01 && b.bottom() <= bottom + 0.01;
}

const rt::Sprite* spriteOf(const rt::Node& n) { return dynamic_cast<const rt::Sprite*>(n.content()); }

// Whether a picture of the given folder, anywhere under `n`, is drawn at the stage point
// (and not faded out, as the exit door's glow is until the door opens).
bool drawnAt(const rt::Node& n, rt::Point p, const std::vector<std::string>& folders, const std::string& except,
             double alpha = 1) {
  alpha *= n.alpha();
  if (!n.visible() || alpha < 0.1) return false;
  if (const rt::Sprite* s = spriteOf(n)) {
    const std::string& g = s->graphic()->name;
    bool wanted = g != except && std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return g.rfind(f, 0) == 0; });
    if (wanted && s->hits(n.globalToLocal(p))) return true;
  }
  for (const auto& c : n.children())
    if (drawnAt(*c, p, folders, except, alpha)) return true;
  return false;
}

struct Wall {
  const char* label;
  std::vector<const char*> hotspots;
};

const std::vector<Wall>& walls() {
  static const std::vector<Wall> w = {
      {"main", {"mc1", "mc2", "mc3", "mc4", "mc5", "mc6", "mc7", "mc8"}},
      {"f1", {"mc9", "mc10", "mc11", "mc12", "mc13", "mc14", "mc15", "mc24"}},
      {"f2", {"mc16", "mc17", "mc18", "mc19", "mc20", "mc21", "mc22", "mc23"}},
      {"f3", {"mc25", "mc26", "mc27", "mc28", "mc30", "mc31"}},
  };
  return w;
}

}  // namespace

TEST(RoomArt, EveryHotspotLiesOverADrawnObjectAndTakesTheTouchThere) {
  ShippedRoom r;
  ASSERT_TRUE(r.room && r.code);
  const double swipeLine = r.room->child("abi")->y();
  for (const Wall& wall : walls()) {
    r.code->showView(wall.label);
    std::vector<rt::Rect> taken;
    for (const char* name : wall.hotspots) {
      SCOPED_TRACE(std::string(wall.label) + " " + name);
      rt::Node* h = r.room->child(name);
      ASSERT_TRUE(h);
      rt::Rect b = h->stageBounds();
      EXPECT_TRUE(insideScreen(b, swipeLine)) << "reaches past the screen or into the bar";
      EXPECT_GE(b.width, 52);
      EXPECT_GE(b.height, 52);
      rt::Point c = centre(b);
      rt::Node* hit = r.hitAt(c);
      EXPECT_TRUE(hit && h->contains(hit)) << "covered by " << describe(hit);
      // The wall's furniture, or an object standing on it as a picture of its own.
      EXPECT_TRUE(drawnAt(*r.room, c, {"room/walls/", "room/door/", "room/items/"}, "room/walls/wall_base"))
          << "nothing is drawn under it but the bare wall";
      for (const rt::Rect& o : taken)
        EXPECT_FALSE(b.intersects(o)) << "overlaps another hotspot of this wall";
      taken.push_back(b);
    }
  }
}

TEST(RoomArt, TheControlsOfEveryKindOfViewAreFingerSizedAndUncovered) {
  ShippedRoom r;
  ASSERT_TRUE(r.room && r.code);
  for (const char* view : {"main", "f1", "f3", "f4", "f43", "f7", "f27"}) {
    r.code->showView(view);
    int shown = 0;
    for (const char* name : {"leftbtn", "rightbtn", "downbtn", "closebtn", "Larrow", "Rarrow", "speedControl.helpBut"}) {
      SCOPED_TRACE(std::string(view) + " " + name);
      rt::Node* n = r.room->find(name);
      ASSERT_TRUE(n);
      if (!n->visible()) continue;
      ++shown;
      rt::Rect b = n->stageBounds();
      EXPECT_TRUE(insideScreen(b));
      EXPECT_GE(b.width, 52);
      EXPECT_GE(b.height, 52);
      rt::Node* hit = r.hitAt(centre(b));
      EXPECT_TRUE(hit && n->contains(hit)) << "covered by " << describe(hit);
    }
    EXPECT_GE(shown, 4) << view;
  }
}

TEST(RoomArt, EveryViewHasAPictureOverTheWholeScreen) {
  ShippedRoom r;
  ASSERT_TRUE(r.room);
  for (int f = 2; f <= r.room->totalFrames(); ++f) {
    r.room->gotoAndStopSilently(f);
    bool covered = false;
    for (const auto& c : r.room->children()) {
      if (!spriteOf(*c)) continue;
      rt::Rect b = c->stageBounds();
      covered = covered || (b.x <= 0 && b.y <= 0 && b.right() >= kScreenW && b.bottom() >= kScreenH);
    }
    EXPECT_TRUE(covered) << "view " << r.room->currentLabel() << " (frame " << f << ") shows through to nothing";
  }
}

TEST(RoomArt, TheBagShowsFourSlotsAndHidesWhatLiesBeyondThem) {
  ShippedRoom r;
  ASSERT_TRUE(r.room && r.code);
  // Every item fits a slot of the tray on both of its looks.
  for (std::string_view itemName : room::kItemNames) {
    std::string name(itemName);
    rt::Clip* item = r.room->find("speedControl." + name)->asClip();
    ASSERT_TRUE(item) << name;
    for (int f : {1, 2}) {
      item->gotoAndStopSilently(f);
      rt::Rect b = item->bounds(item);
      EXPECT_LE(b.width, 90) << name << " frame " << f;
      EXPECT_LE(b.height, 72) << name << " frame " << f;
      EXPECT_NEAR(b.x + b.width / 2, 0, 4) << name << " frame " << f << " is off its centre";
      EXPECT_NEAR(b.y + b.height / 2, 0, 4) << name << " frame " << f << " is off its centre";
    }
    item->gotoAndStopSilently(1);
  }

  const std::vector<std::string> six = {"Star1", "Key2", "Clue1", "Box1", "Egg1", "Hand1"};
  for (const std::string& name : six) {
    rt::Node* item = r.code->item(name);
    item->setVisible(true);
    r.code->andInvFunc(item);
  }
  auto check = [&](const char* arrangement) {
    for (const std::string& name : six) {
      rt::Node* item = r.code->item(name);
      rt::Node* hit = r.hitAt(item->localToGlobal({0, 0}));
      bool inSlot = item->x() >= 100 && item->x() <= 400;
      EXPECT_EQ(hit && item->contains(hit), inSlot)
          << arrangement << ": " << name << " at x " << item->x() << " meets " << describe(hit);
    }
  };
  check("newest in the fourth slot");  // the two oldest lie left of the tray
  r.code->bar().invArrangeFun();
  check("oldest in the first slot");  // the two newest lie right of it, under the help button
}

TEST(RoomArt, PanelsPutAwayStayOutOfSightAndComeInWhole) {
  ShippedRoom r;
  ASSERT_TRUE(r.room);
  struct Panel {
    const char* name;
    double awayY;
    std::vector<const char*> controls;
  };
  for (const Panel& p : {Panel{"instMc", -470, {"clsBtn"}},
                         Panel{"catMc", 600, {"it1", "it2", "it3", "it4", "closeBtn"}},
                         Panel{"moreMc", -600, {"closeBtn", "refMc1", "refMc5", "refMc6", "refMc10"}}}) {
    SCOPED_TRACE(p.name);
    rt::Node* panel = r.room->child(p.name);
    ASSERT_TRUE(panel);
    EXPECT_DOUBLE_EQ(panel->y(), p.awayY);
    rt::Rect away = panel->stageBounds();
    EXPECT_TRUE(away.bottom() <= 0.01 || away.y >= kScreenH - 0.01) << "shows at the edge of the screen";
    panel->setY(0);
    EXPECT_TRUE(insideScreen(panel->stageBounds()));
    for (const char* c : p.controls) {
      rt::Node* n = panel->child(c);
      ASSERT_TRUE(n) << c;
      rt::Node* hit = r.hitAt(centre(n->stageBounds()));
      EXPECT_TRUE(hit && n->contains(hit)) << c << " is covered by " << describe(hit);
    }
    panel->setY(p.awayY);
  }
}

TEST(RoomArt, AModalLayerTakesTheTouchesBehindItButLeavesItsOwnControls) {
  ShippedRoom r;
  ASSERT_TRUE(r.room && r.code);
  r.code->showView("main");
  const rt::Point behind = centre(r.room->child("mc1")->stageBounds());
  struct Layer {
    const char* name;
    std::vector<const char*> controls;  // paths from the room
  };
  for (const Layer& l : {Layer{"HelpMc", {"HelpMc.clsBtn", "HelpMc.mgame", "HelpMc.wthrwMc", "HelpMc.musicMc", "HelpMc.instMc"}},
                         Layer{"pausemc", {"pausebut"}},
                         Layer{"wthrough1", {"wthrough1.wclsBtn"}}}) {
    SCOPED_TRACE(l.name);
    rt::Node* layer = r.room->child(l.name);
    ASSERT_TRUE(layer);
    layer->setVisible(true);
    r.room->child("pausebut")->setVisible(true);
    rt::Node* hit = r.hitAt(behind);
    EXPECT_TRUE(hit && layer->contains(hit)) << "the hotspot behind is reached: " << describe(hit);
    for (const char* c : l.controls) {
      rt::Node* n = r.room->find(c);
      ASSERT_TRUE(n) << c;
      hit = r.hitAt(centre(n->stageBounds()));
      EXPECT_TRUE(hit && n->contains(hit)) << c << " is covered by " << describe(hit);
    }
    layer->setVisible(false);
  }
  // The video player fills vLoad's 650 x 450 and must leave the close button clear.
  rt::Node* player = r.room->find("wthrough1.vLoad");
  rt::Point o = player->localToGlobal({0, 0});
  EXPECT_FALSE(r.room->find("wthrough1.wclsBtn")->stageBounds().intersects({o.x, o.y, 650, 450}));
  EXPECT_TRUE(insideScreen({o.x, o.y, 650, 450}));
}

TEST(RoomArt, EveryWordFitsItsFieldInTheGamesFont) {
  rt::Library lib;
  rt::loadAssets(lib, ER_ASSET_DIR, 1);
  rt::Fonts fonts(std::filesystem::path(ER_SOURCE_DIR) / "assets/fonts");
  std::vector<std::string> missing;
  auto fields = fixture::textFields(lib, std::string(room::RoomClip::kClass), {}, missing);
  EXPECT_TRUE(missing.empty()) << missing.front();
  for (const auto& [cls, p] : fields) {
    EXPECT_GE(p->text.size, 14) << cls << ": \"" << p->text.text << "\" is too small to read";
    std::vector<std::string> shown = {p->text.text};
    if (p->instanceName == "times") shown = {"59:59", "100:00"};  // the clock grows a digit after 99 minutes
    for (const std::string& t : shown) {
      rt::TextSpec spec = p->text;
      spec.text = t;
      rt::GlyphText field(spec, fonts);
      EXPECT_LE(field.layout().width, p->text.width) << cls << ": \"" << t << "\" is wider than its field";
    }
  }
  EXPECT_GT(fields.size(), 20u);  // the walk reached the panels and the items
}

TEST(RoomArt, TheExitDoorRestsClosedAndSwingsOpenOntoDaylight) {
  ShippedRoom r;
  ASSERT_TRUE(r.room && r.code);
  r.code->showView("main");
  rt::Clip* door = r.room->find("dk.dk1") ? r.room->find("dk.dk1")->asClip() : nullptr;
  ASSERT_TRUE(door);
  // The middle of the doorway, where the leaf stands closed.
  rt::Point doorway{400, 220};
  auto shows = [&](const char* picture) {
    for (const auto& c : door->children())
      if (const rt::Sprite* s = spriteOf(*c); s && s->graphic()->name == picture && c->alpha() > 0.5)
        if (s->hits(c->globalToLocal(doorway))) return true;
    return false;
  };
  r.w->settle(2000);
  EXPECT_EQ(door->currentFrame(), 1) << "the door opens by itself";
  EXPECT_TRUE(shows("room/door/leaf"));
  EXPECT_FALSE(shows("room/door/light"));
  door->gotoAndStopSilently(41);
  EXPECT_FALSE(shows("room/door/leaf")) << "the open door still fills its doorway";
  EXPECT_TRUE(shows("room/door/light"));
}

#endif  // ER_ASSET_DIR
