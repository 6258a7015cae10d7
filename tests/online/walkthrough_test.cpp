// The walkthrough panel: its player's states, the close button, the back key,
// the release on return from the background, and its way out when no video plays.
#include <gtest/gtest.h>

#include "online/online_scene.h"

using fixture::OnlineOptions;
using fixture::OnlineWorld;
using Player = online::WalkthroughPanel::Player;
using VideoPolicy = rt::ScriptedVideo::Policy;

namespace {

bool closeShown(OnlineWorld& w) { return w.node("gameAll.games.wthrough1.wclsBtn")->visible(); }
bool panelShown(OnlineWorld& w) { return w.node("gameAll.games.wthrough1")->visible(); }
std::vector<std::string> callsSince(OnlineWorld& w, size_t from) {
  const auto& c = w.video->calls();
  std::vector<std::string> out;
  for (size_t i = from; i < c.size(); ++i)
    if (c[i].rfind("place", 0) != 0) out.push_back(c[i]);
  return out;
}

}  // namespace

TEST(Walkthrough, OpenedBeforeItsPlayerIsReadyTheCloseButtonComesWithIt) {
  OnlineWorld w;
  EXPECT_EQ(w.video->calls().front(), "load https://video.invalid v");
  w.setUpBar();  // 2.6 s: the scripted player is ready after 0.5 s
  EXPECT_EQ(w.walkthrough().state(), Player::Ready);
  EXPECT_TRUE(w.shell().walkLoaded);

  // A new game whose player is slow: opened before it is ready.
  w.shellClip().gotoAndStop("cong");
  w.tap("gameAll.plyAgain");
  EXPECT_FALSE(w.shell().walkLoaded);
  EXPECT_EQ(w.video->alive(), 0) << "the last game's player went with its room";
  w.video->setPolicy(VideoPolicy::Ready, 5000);
  w.tap("gameAll.playbtn");
  w.tap("gameAll.skipbtn");
  w.setUpBar();
  w.openWalkthrough();
  EXPECT_TRUE(panelShown(w));
  EXPECT_FALSE(closeShown(w));
  w.settle(50);
  EXPECT_TRUE(w.video->calls().back().find("shown") != std::string::npos) << "the player shows with the panel";
  w.settle(3000);
  EXPECT_TRUE(closeShown(w)) << "by itself, once ready";
  EXPECT_TRUE(w.shell().Pause);
  size_t from = w.video->calls().size();
  w.tap("gameAll.games.wthrough1.wclsBtn");
  EXPECT_FALSE(panelShown(w));
  EXPECT_FALSE(w.shell().Pause);
  EXPECT_FALSE(w.shell().gameDisable);
  EXPECT_FALSE(w.root().wthrw);
  EXPECT_TRUE(w.sound->sounding("bg"));
  EXPECT_EQ(callsSince(w, from), (std::vector<std::string>{"destroy", "cue v 1"}));
  w.settle(50);
  EXPECT_TRUE(w.video->calls().back().find("hidden") != std::string::npos) << "the player hides with the panel";
  // The same game opens it again with its close button at once.
  w.openWalkthrough();
  EXPECT_TRUE(closeShown(w));
}

TEST(Walkthrough, ThePlayerIsReleasedByTheBackKeyAndOnReturnFromTheBackground) {
  OnlineWorld w;
  w.setUpBar();
  w.openWalkthrough();
  w.settle(50);
  size_t from = w.video->calls().size();
  w.focus(false);
  w.focus(true);
  EXPECT_TRUE(w.dialogShown());
  EXPECT_TRUE(panelShown(w)) << "the dialog over the panel";
  EXPECT_EQ(callsSince(w, from), (std::vector<std::string>{"destroy", "cue v 1"}));
  w.settle(50);
  EXPECT_TRUE(w.video->calls().back().find("hidden") != std::string::npos) << "the dialog's buttons are not under the player";
  w.tap("gameAll.exitBg.conBtn");
  w.settle(50);
  EXPECT_TRUE(w.video->calls().back().find("shown") != std::string::npos);
  EXPECT_TRUE(panelShown(w));
  EXPECT_FALSE(w.sound->sounding("bg")) << "no music over the walkthrough";
  from = w.video->calls().size();
  w.back();
  EXPECT_FALSE(panelShown(w));
  EXPECT_FALSE(w.dialogShown());
  EXPECT_FALSE(w.shell().Pause);
  EXPECT_TRUE(w.sound->sounding("bg"));
  EXPECT_EQ(callsSince(w, from), (std::vector<std::string>{"destroy", "cue v 1"}));
}

// No video can play: the panel says so and offers its close button, opened
// before or after the player gave up, and nothing is released that never was.
TEST(Walkthrough, APlayerThatCannotLoadNeverTrapsThePlayer) {
  struct Case {
    const char* what;
    OnlineOptions options;
    double wait;
    Player state;
    const char* message;
  };
  std::vector<Case> cases = {
      {"no answer", OnlineOptions{.player = VideoPolicy::Never}, 16000, Player::Failed, "The video could not be loaded."},
      {"an error", OnlineOptions{.player = VideoPolicy::Fail}, 10, Player::Failed, "The video could not be loaded."},
      {"no player here", OnlineOptions{.embeds = false}, 0, Player::InBrowser, "The walkthrough plays in your browser."},
  };
  for (bool openFirst : {true, false}) {
    for (Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (openFirst ? ", opened first" : ", opened after"));
      OnlineWorld w(k.options);
      w.setUpBar();
      if (openFirst) w.openWalkthrough();
      w.settle(k.wait);
      if (!openFirst) w.openWalkthrough();
      EXPECT_EQ(w.walkthrough().state(), k.state);
      EXPECT_FALSE(w.walkthrough().hasPlayer());
      EXPECT_TRUE(closeShown(w));
      EXPECT_TRUE(w.node("gameAll.games.wthrough1.wmsgTxt")->visible());
      EXPECT_EQ(w.room().textOf("wthrough1.wmsgTxt"), k.message);
      EXPECT_EQ(w.node("gameAll.games.wthrough1.wwatchBtn")->visible(), k.state == Player::InBrowser);
      if (k.state == Player::InBrowser) {
        w.tap("gameAll.games.wthrough1.wwatchBtn");
        EXPECT_EQ(w.system->openedUrls(), (std::vector<std::string>{"https://video.invalid/watch?v=v"}));
        EXPECT_TRUE(panelShown(w));
      }
      w.tap("gameAll.games.wthrough1.wclsBtn");
      EXPECT_FALSE(panelShown(w));
      EXPECT_FALSE(w.shell().Pause);
      if (w.video) {
        for (const auto& c : w.video->calls()) EXPECT_TRUE(c != "destroy" && c.rfind("cue", 0) != 0) << c;
      }
    }
  }
}
