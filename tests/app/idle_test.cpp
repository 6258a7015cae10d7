// An idle game draws nothing: hidden and parked clips that keep turning (the
// loading gears) change no pixel, so no frame is owed while nothing moves.
#include <gtest/gtest.h>

#include "automation/node_path.h"
#include "core/render_tree.h"
#include "game_setup.h"
#include "headless/headless_system.h"
#include "headless/recording_sound.h"
#include "headless/scripted_http.h"

namespace {

struct ShippedGame {
  std::unique_ptr<rt::Fonts> fonts = app::loadFonts(ER_ASSET_DIR);
  rt::Runtime rt;
  std::unique_ptr<app::Game> game;
  rt::FrameGate gate;
  rt::RenderList list;

  ShippedGame() {
    rt.services().sound = std::make_unique<rt::RecordingSound>([this] { return rt.now(); },
                                                              std::filesystem::path(ER_ASSET_DIR) / "sounds");
    rt.services().http = std::make_unique<rt::ScriptedHttp>(rt);
    rt.services().system = std::make_unique<rt::HeadlessSystem>(rt);
    game = app::setUpGame(rt, *fonts, ER_ASSET_DIR, "", 1);
    game->start();
  }
  ~ShippedGame() { rt.stage().removeAllChildren(); }

  void tap(const std::string& path) {
    rt::Node* n = rt::findByPath(*game->root(), path);
    ASSERT_TRUE(n) << path;
    rt::Rect b = rt::visibleStageBounds(*n);
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    rt.touchDown(p);
    rt.turn(rt.now());
    rt.touchUp(p);
    rt.turn(rt.now());
  }
  // Frames owed over `ms` of play, looked for at every display refresh.
  uint64_t framesOver(double ms) {
    gate.due(rt.stage(), list);
    const uint64_t before = gate.frames();
    for (double t = 0; t < ms; t += 1000.0 / 60) {
      rt.advanceTo(rt.now() + 1000.0 / 60);
      gate.due(rt.stage(), list);
    }
    return gate.frames() - before;
  }
};

}  // namespace

TEST(Idle, TheStartMenuAndTheRoomDrawOnlyWhatChanges) {
  ShippedGame g;
  g.rt.advanceTo(500);
  EXPECT_EQ(g.framesOver(5000), 0u) << "the start menu, untouched";
  g.tap("gameAll.playbtn");
  g.tap("gameAll.skipbtn");
  g.rt.advanceTo(g.rt.now() + 4000);  // the bar is set up; the loading gear is hidden and turns on
  // Untouched, the room changes only its clock, once a second: the glints of the
  // things to take shine steadily, so a still room costs no frames.
  EXPECT_LE(g.framesOver(5000), 5u) << "the room, untouched";
  // With the clock halted by the help menu, nothing changes at all.
  g.tap("gameAll.games.speedControl.helpBut");
  g.rt.advanceTo(g.rt.now() + 500);
  EXPECT_EQ(g.framesOver(5000), 0u) << "the room under its help menu";
}

