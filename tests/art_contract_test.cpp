// The art contract: every instance name, frame and label that the code
// addresses exists in the shipped art where the code expects it.
#include <gtest/gtest.h>

#include "assets/loader.h"
#include "core/runtime.h"
#include "core/text_content.h"

namespace {

// Loads the shipped art once into a shared runtime, then tests it as the game would address it.
// Most lookups are table rows run through check(), which creates the class, moves it to the
// labelled frame and resolves the path there. The remaining tests measure what a lookup cannot
// show: label frame numbers, the layout reference's size and the resting places of the slider
// knobs.
struct Expect {
  const char* cls;
  const char* at;  // a frame label, or "" for frame 1
  const char* path;
  enum Kind { Clip, Text } kind = Clip;
};

// The runtime lives for the whole suite, so the assets load once. Tests share its library but
// create their own clips, so a frame jump in one row does not carry over to the next.
class ArtContract : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = new rt::Runtime();
    rt::loadAssets(runtime_->library(), ER_ASSET_DIR, 1);
  }
  static void TearDownTestSuite() {
    delete runtime_;
    runtime_ = nullptr;
  }
  // A failed ASSERT returns from check() only: the rows after it are skipped, but the calling test
  // goes on. A wrong kind is an EXPECT, so later rows still run.
  void check(const std::vector<Expect>& table) {
    for (const Expect& e : table) {
      SCOPED_TRACE(std::string(e.cls) + " at \"" + e.at + "\": " + e.path);
      std::shared_ptr<rt::Clip> c;
      ASSERT_NO_THROW(c = runtime_->create(e.cls));
      if (*e.at) {
        auto f = c->symbol().frameOfLabel(e.at);
        ASSERT_TRUE(f.has_value()) << "no label";
        // The jump must come before find(), because a child may be placed only on the labelled
        // frame.
        c->gotoAndStopSilently(*f);
      }
      rt::Node* n = c->find(e.path);
      ASSERT_TRUE(n) << "missing";
      if (e.kind == Expect::Clip) {
        EXPECT_TRUE(n->asClip()) << "not a clip";
      }
      if (e.kind == Expect::Text) {
        EXPECT_TRUE(dynamic_cast<rt::TextContent*>(n->content())) << "not a text field";
      }
    }
  }
  static rt::Runtime* runtime_;
};
rt::Runtime* ArtContract::runtime_ = nullptr;

}  // namespace

TEST_F(ArtContract, TheRootAndTheShell) {
  check({
      {"AppRoot", "", "gameAll"},
      {"AppRoot", "", "game1"},
      {"Symbol30_3", "", "exitBg.conBtn"},
      {"Symbol30_3", "", "exitBg.exitBtn"},
      {"Symbol30_3", "", "soundMc.cls"},
      {"Symbol30_3", "start", "playbtn"},
      {"Symbol30_3", "start", "insbtn"},
      {"Symbol30_3", "start", "wmc"},
      {"Symbol30_3", "start", "NewAppMc"},
      {"Symbol30_3", "ins", "backBut"},
      {"Symbol30_3", "how", "skipbtn"},
      {"Symbol30_3", "game", "games"},
      {"Symbol30_3", "game", "bLoader"},
      {"Symbol30_3", "cong", "plyAgain"},
      {"Symbol30_3", "cong", "QuitBtn"},
      {"Symbol30_3", "cong", "wmc"},
      {"Symbol30_3", "cong", "logoMc"},
      {"dgr15dcopy_11", "", "track_mc.slider_mc"},
      {"dgr15dcopy_11", "", "track_mc.slider_mc.txt", Expect::Text},
      {"dgr15dcopy_11", "", "sound_mc.slider_mc"},
      {"dgr15dcopy_11", "", "sound_mc.slider_mc.txt", Expect::Text},
  });
  const rt::SymbolDef* shell = runtime_->library().symbol("Symbol30_3");
  ASSERT_TRUE(shell);
  for (auto [label, frame] : {std::pair{"start", 2}, std::pair{"ins", 6}, std::pair{"how", 10}, std::pair{"game", 15},
                              std::pair{"cong", 20}})
    EXPECT_EQ(shell->frameOfLabel(label), frame) << label;
  // The shell must not hold gameAll itself; the table above expects it under AppRoot.
  EXPECT_EQ(runtime_->create("Symbol30_3")->clipChild("gameAll"), nullptr);
}

TEST_F(ArtContract, TheLayoutReferenceIsTheDesignSize) {
  auto root = runtime_->create("AppRoot");
  rt::Node* ref = root->child("game1");
  ASSERT_TRUE(ref);
  EXPECT_NEAR(ref->width(), 800, 0.5);
  EXPECT_NEAR(ref->height(), 480, 0.5);
}

TEST_F(ArtContract, TheKnobsSitOnTheirTracksWithTheMusicQuieter) {
  auto panel = runtime_->create("dgr15dcopy_11");
  double volume[2];
  int i = 0;
  for (const char* track : {"track_mc", "sound_mc"}) {
    rt::Node* t = panel->child(track);
    ASSERT_TRUE(t) << track;
    rt::Node* knob = t->child("slider_mc");
    // Passing the track as its own reference gives bounds in its local space, the space the knob's
    // x and y are in.
    rt::Rect b = t->bounds(t);
    double travel = b.width - knob->width();
    ASSERT_GT(travel, 0) << track;
    EXPECT_NEAR(knob->y(), b.y, 0.01) << track << ": the knob moves on the track's top line";
    // Position as a share of the travel: a 100 wide track with a 20 wide knob leaves 80, so x = 40
    // gives 0.5. Index 0 is track_mc and 1 is sound_mc, by loop order.
    volume[i++] = knob->x() / travel;
  }
  EXPECT_GT(volume[0], 0.05);
  EXPECT_LT(volume[0], volume[1]);
  EXPECT_LE(volume[1], 1);
}
