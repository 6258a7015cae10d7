// The shell's own art, as packed for the game, played with the shell's code: every
// control can be touched where it is drawn, the dialog and the sound panel sit
// over everything, the knobs stay within their tracks, the stretched screen is
// covered exactly, every word fits its field and the loader turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/loader.h"
#include "render/font.h"
#include "render/glyph_text.h"
#include "support/text_fields.h"
#include "shell/shell_scene.h"

#ifdef ER_ASSET_DIR

using fixture::ShellWorld;

namespace {

void loadPackedArt(rt::Library& lib) { rt::loadAssets(lib, ER_ASSET_DIR, 1); }

// The shipped art with the shell's code; the room it hosts rests on its first frame.
std::unique_ptr<ShellWorld> shippedShell() {
  ShellWorld::Game game;
  game.art = loadPackedArt;
  game.bind = [](rt::Behaviours& b) { b.bind<fixture::Resting>(fixture::kHostedGame); };
  return std::make_unique<ShellWorld>(rt::ScriptedHttp::Policy::Offline, fixture::testSettings(), game);
}

rt::Point centre(const rt::Node& n) {
  rt::Rect b = rt::visibleStageBounds(n);
  return {b.x + b.width / 2, b.y + b.height / 2};
}

std::string describe(const rt::Node* n) {
  if (!n) return "nothing";
  return n->name().empty() ? "a " + std::string(n->className()) : n->name();
}

// Whatever a finger at the node's centre presses, as the input system decides it.
rt::Node* pressedAt(ShellWorld& w, const rt::Node& n) { return w.rt.input().hitTest(centre(n)); }

struct Screen {
  const char* label;
  std::vector<const char*> controls;
};

const std::vector<Screen>& screens() {
  static const std::vector<Screen> s = {
      {"start", {"playbtn", "insbtn", "wmc", "NewAppMc"}},
      {"ins", {"backBut"}},
      {"how", {"skipbtn"}},
      {"game", {"games", "bLoader"}},
      {"cong", {"plyAgain", "QuitBtn", "wmc", "logoMc"}},
  };
  return s;
}

std::set<std::string> allControls() {
  std::set<std::string> names;
  for (const Screen& s : screens()) names.insert(s.controls.begin(), s.controls.end());
  return names;
}

}  // namespace

TEST(ShellArt, EachScreenShowsItsOwnControlsWhereAFingerReachesThem) {
  auto w = shippedShell();
  const std::set<std::string> every = allControls();
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.label);
    w->shellClip().gotoAndStop(s.label);
    std::set<std::string> here(s.controls.begin(), s.controls.end());
    for (const std::string& name : every) {
      rt::Node* n = w->shellClip().child(name);
      if (!here.count(name)) {
        EXPECT_FALSE(n) << name << " stays on a screen it does not belong to";
        continue;
      }
      ASSERT_TRUE(n) << name;
      if (name == "games" || name == "bLoader") continue;  // not buttons
      rt::Rect b = rt::visibleStageBounds(*n);
      EXPECT_GE(b.x, 0) << name;
      EXPECT_GE(b.y, 0) << name;
      EXPECT_LE(b.right(), 800) << name;
      EXPECT_LE(b.bottom(), 480) << name;
      // Big enough for a fingertip on a phone held sideways.
      EXPECT_GE(b.width, 52) << name;
      EXPECT_GE(b.height, 52) << name;
      rt::Node* hit = pressedAt(*w, *n);
      EXPECT_TRUE(hit && n->contains(hit)) << name << " is covered by " << describe(hit);
    }
  }
}

TEST(ShellArt, TheExitDialogAndTheSoundPanelCoverEveryScreen) {
  auto w = shippedShell();
  rt::Clip& shell = w->shellClip();
  for (int f = 1; f <= shell.totalFrames(); ++f) {
    shell.gotoAndStopSilently(f);
    rt::Node* dialog = shell.child("exitBg");
    rt::Node* panel = shell.child("soundMc");
    ASSERT_TRUE(dialog && panel) << "frame " << f;
    EXPECT_EQ(shell.childIndex(dialog), shell.numChildren() - 1) << "frame " << f;
    EXPECT_EQ(shell.childIndex(panel), shell.numChildren() - 2) << "frame " << f;
  }

  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.label);
    shell.gotoAndStop(s.label);
    rt::Node* under = shell.child(s.controls.front());

    w->shell().muteFun();
    rt::Node* panel = shell.child("soundMc");
    for (const char* part : {"cls", "track_mc.slider_mc", "sound_mc.slider_mc"}) {
      rt::Node* n = panel->find(part);
      ASSERT_TRUE(n) << part;
      EXPECT_EQ(pressedAt(*w, *n), n) << part;
    }
    rt::Node* blocked = pressedAt(*w, *under);
    EXPECT_TRUE(blocked && panel->contains(blocked)) << "the panel lets a touch through to " << s.controls.front();

    w->shell().gamepfun();  // the dialog opens over the panel
    rt::Node* dialog = shell.child("exitBg");
    for (const char* part : {"conBtn", "exitBtn"}) {
      rt::Node* n = dialog->child(part);
      ASSERT_TRUE(n) << part;
      rt::Node* hit = pressedAt(*w, *n);
      EXPECT_TRUE(hit && n->contains(hit)) << part;
    }
    blocked = pressedAt(*w, *panel->child("cls"));
    EXPECT_TRUE(blocked && dialog->contains(blocked)) << "the dialog lets a touch through to the panel";

    w->shell().cfun();
    w->shell().soundClsFun();
  }
}

TEST(ShellArt, EachKnobTravelsWithinItsTrack) {
  auto w = shippedShell();
  rt::Node* panel = w->shellClip().child("soundMc");
  for (const char* name : {"track_mc", "sound_mc"}) {
    SCOPED_TRACE(name);
    rt::Node* track = panel->child(name);
    ASSERT_TRUE(track);
    rt::Node* knob = track->child("slider_mc");
    ASSERT_TRUE(knob);
    // The volume is the knob's x over (track width - knob width), dragged from
    // x 0: that holds only if the track starts at 0 and the knob, its number
    // included, never widens the track at either end of its travel.
    const rt::Rect bounds = track->bounds(track);
    EXPECT_DOUBLE_EQ(bounds.x, 0);
    const double travel = bounds.width - knob->width();
    ASSERT_GT(travel, 100);
    for (double x : {0.0, travel}) {
      knob->setX(x);
      rt::Rect moved = track->bounds(track);
      EXPECT_DOUBLE_EQ(moved.x, bounds.x) << "knob at " << x;
      EXPECT_DOUBLE_EQ(moved.right(), bounds.right()) << "knob at " << x;
      EXPECT_DOUBLE_EQ(moved.y, bounds.y) << "knob at " << x;
      EXPECT_DOUBLE_EQ(moved.bottom(), bounds.bottom()) << "knob at " << x;
    }
  }
}

TEST(ShellArt, TheStretchedShellCoversTheStageAndItsLayoutReferenceTakesNoTouch) {
  auto w = shippedShell();
  rt::Clip& root = *w->appRoot;
  rt::Node* game1 = root.child("game1");
  rt::Node* gameAll = root.child("gameAll");
  ASSERT_TRUE(game1 && gameAll);
  EXPECT_LT(root.childIndex(game1), root.childIndex(gameAll));

  w->rt.resize(1280, 720);
  w->settle();
  ASSERT_DOUBLE_EQ(gameAll->scaleX(), 1.6);
  ASSERT_DOUBLE_EQ(gameAll->scaleY(), 1.5);
  rt::Clip& shell = w->shellClip();
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.label);
    shell.gotoAndStop(s.label);
    // The shell's own art fills the stretched screen exactly, with nothing past
    // its edges (the room's art is its own affair).
    rt::Rect art{};
    bool first = true;
    for (const auto& child : shell.children()) {
      if (child->name() == "games") continue;
      rt::Rect b = child->stageBounds();
      if (first) art = b;
      double l = std::min(art.x, b.x), t = std::min(art.y, b.y);
      art = {l, t, std::max(art.right(), b.right()) - l, std::max(art.bottom(), b.bottom()) - t};
      first = false;
    }
    EXPECT_DOUBLE_EQ(art.x, 0);
    EXPECT_DOUBLE_EQ(art.y, 0);
    EXPECT_DOUBLE_EQ(art.width, 1280);
    EXPECT_DOUBLE_EQ(art.height, 720);
    for (double x = 5; x < 1280; x += 90)
      for (double y = 5; y < 720; y += 90) {
        rt::Node* hit = w->rt.input().hitTest({x, y});
        EXPECT_FALSE(hit && game1->contains(hit)) << "at " << x << ", " << y;
      }
  }
}

TEST(ShellArt, EveryWordFitsItsFieldInTheGamesFont) {
  rt::Library lib;
  loadPackedArt(lib);
  rt::Fonts fonts(std::filesystem::path(ER_SOURCE_DIR) / "assets/fonts");
  // The shell's symbols, reached from the root; the room brings its own.
  std::vector<std::string> missing;
  auto fields = fixture::textFields(lib, std::string(shell::AppRoot::kClass), {fixture::kHostedGame}, missing);
  EXPECT_TRUE(missing.empty()) << missing.front();
  for (const auto& [cls, p] : fields) {
    rt::GlyphText field(p->text, fonts);
    EXPECT_LE(field.layout().width, p->text.width) << cls << ": \"" << p->text.text << "\" is wider than its field";
  }
  EXPECT_GT(fields.size(), 30u);  // the walk reached the screens' texts
}

TEST(ShellArt, TheLoadingIndicatorTurnsUntilTheRoomHidesIt) {
  auto w = shippedShell();
  w->shellClip().gotoAndStop("game");
  rt::Clip* loader = w->shellClip().clipChild("bLoader");
  ASSERT_TRUE(loader);
  EXPECT_GE(loader->totalFrames(), 12);
  EXPECT_LE(loader->totalFrames(), 24);
  auto turns = [&] {
    std::vector<double> r;
    for (const auto& c : loader->children()) r.push_back(c->rotation());
    return r;
  };
  std::vector<double> before = turns();
  w->settle(4 * rt::kFrameMs);
  EXPECT_TRUE(loader->isPlaying());
  EXPECT_NE(turns(), before);
}

#endif  // ER_ASSET_DIR
