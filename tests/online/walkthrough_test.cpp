// The walkthrough panel: its player's states, the close button, the back key,
// the release on return from the background, and its way out when no video plays.
#include <gtest/gtest.h>

#include <functional>

#include "online/online_scene.h"
#include "puzzles/chain.h"
#include "room/my_var.h"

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

namespace {

bool shows(OnlineWorld& w, const std::string& path) {
  rt::Node* n = w.node("gameAll.games.wthrough1." + path);
  return n && n->visible();
}
nlohmann::json hintOf(OnlineWorld& w) { return w.state()["walkthrough"]["hint"]; }
// Opens the walkthrough and lets a frame pass, as the player sees it.
void open(OnlineWorld& w) {
  w.openWalkthrough();
  w.settle(50);
}
// The steps up to `last` done in the store and the bar, as playing them would.
void playUpTo(OnlineWorld& w, int last) {
  for (const auto& s : puzzles::chain()) {
    if (s.row > last) break;
    for (auto f : s.sets) {
      if (bool* b = room::store().flag(f)) *b = true;
      else if (int* d = room::store().door(f)) *d = 1;
    }
    for (auto it : s.uses) w.room().takeItem(it);
    for (auto it : s.gives) w.room().giveItem(it);
  }
}

}  // namespace

// Where no player can show, every opening shows the next step of the game in
// its place: the sentence and the picture first, the exact move a tap away,
// and the panel's ways out as before.
TEST(Walkthrough, WhereNoPlayerCanShowTheNextStepTakesItsPlace) {
  struct Case {
    const char* what;
    OnlineOptions options;
    double wait;
    const char* message;
  };
  std::vector<Case> cases = {
      {"no player here", OnlineOptions{.embeds = false}, 0, "The walkthrough plays in your browser."},
      {"offline", OnlineOptions{.net = rt::ScriptedHttp::Policy::Offline, .player = VideoPolicy::Never}, 0,
       "The video needs a connection."},
      {"no answer in time", OnlineOptions{.player = VideoPolicy::Never}, 16000, "The video could not be loaded."},
      {"an error", OnlineOptions{.player = VideoPolicy::Fail}, 10, "The video could not be loaded."},
  };
  const puzzles::ChainStep& first = puzzles::chain().front();
  for (bool byBackKey : {false, true}) {
    for (Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (byBackKey ? ", closed by the back key" : ""));
      OnlineWorld w(k.options);
      w.setUpBar();
      w.settle(k.wait);
      open(w);
      auto walk = w.state()["walkthrough"];
      EXPECT_EQ(walk["message"], k.message);
      EXPECT_EQ(walk["closeButton"], true);
      EXPECT_EQ(walk["hintButton"], false);
      EXPECT_EQ(walk["hint"]["row"], first.row);
      EXPECT_EQ(walk["hint"]["text"], first.hint);
      EXPECT_EQ(walk["hint"]["move"], nullptr);
      EXPECT_EQ(walk["hint"]["picture"], true);
      EXPECT_EQ(w.room().textOf("wthrough1.whint.hintTxt"), first.hint);
      EXPECT_TRUE(shows(w, "whint.moveBtn"));
      EXPECT_FALSE(shows(w, "whint.moveTxt"));
      EXPECT_FALSE(shows(w, "wvideoBtn")) << "no video to go back to";

      w.tap("gameAll.games.wthrough1.whint.moveBtn");
      EXPECT_EQ(hintOf(w)["move"], first.move);
      EXPECT_EQ(w.room().textOf("wthrough1.whint.moveTxt"), first.move);
      EXPECT_TRUE(shows(w, "whint.moveTxt"));
      EXPECT_FALSE(shows(w, "whint.moveBtn"));

      if (byBackKey) w.back();
      else w.tap("gameAll.games.wthrough1.wclsBtn");
      EXPECT_FALSE(w.walkthrough().clip().visible());
      EXPECT_FALSE(w.shell().Pause);
      w.settle(50);
      open(w);
      EXPECT_EQ(hintOf(w)["move"], nullptr) << "each opening starts from the sentence";
    }
  }
}

// A player that gives up while the panel is open leaves the hint in its place.
TEST(Walkthrough, APlayerGivingUpWhileOpenLeavesTheHint) {
  OnlineWorld w(OnlineOptions{.player = VideoPolicy::Never});
  w.setUpBar();
  open(w);
  EXPECT_EQ(hintOf(w), nullptr) << "still loading: the player's place is kept";
  EXPECT_EQ(w.state()["walkthrough"]["hintButton"], true);
  EXPECT_FALSE(shows(w, "wclsBtn"));
  w.settle(16000);
  EXPECT_EQ(hintOf(w)["row"], 1);
  EXPECT_TRUE(shows(w, "wclsBtn"));
}

// With a player that can show, the hint is one tap away beside it; the player
// steps away and is released while the hint shows, and comes back on a tap.
TEST(Walkthrough, WithTheVideoTheHintIsOneTapAwayBesideThePlayer) {
  OnlineWorld w;
  w.setUpBar();
  open(w);
  EXPECT_EQ(hintOf(w), nullptr);
  EXPECT_TRUE(shows(w, "whintBtn"));
  EXPECT_FALSE(shows(w, "whint"));
  EXPECT_NE(w.video->calls().back().find("shown"), std::string::npos);
  size_t from = w.video->calls().size();
  w.tap("gameAll.games.wthrough1.whintBtn");
  w.settle(50);
  EXPECT_EQ(hintOf(w)["row"], 1);
  EXPECT_TRUE(shows(w, "wvideoBtn"));
  EXPECT_FALSE(shows(w, "whintBtn"));
  EXPECT_EQ(callsSince(w, from), (std::vector<std::string>{"destroy", "cue v 1"})) << "no video plays unseen";
  EXPECT_NE(w.video->calls().back().find("hidden"), std::string::npos) << "the player is never over the hint";
  w.tap("gameAll.games.wthrough1.wvideoBtn");
  w.settle(50);
  EXPECT_EQ(hintOf(w), nullptr);
  EXPECT_TRUE(shows(w, "whintBtn"));
  EXPECT_NE(w.video->calls().back().find("shown"), std::string::npos);
  // Closed on the hint, the next opening starts from the video again.
  w.tap("gameAll.games.wthrough1.whintBtn");
  w.tap("gameAll.games.wthrough1.wclsBtn");
  w.settle(50);
  open(w);
  EXPECT_EQ(hintOf(w), nullptr);
  EXPECT_NE(w.video->calls().back().find("shown"), std::string::npos);
}

// The hint is the game's next step at the moment the panel opens, a step half
// done included, and nothing once every step is done.
TEST(Walkthrough, TheHintFollowsTheGame) {
  OnlineWorld w(OnlineOptions{.embeds = false});
  w.setUpBar();
  struct Case {
    int playedUpTo;
    std::function<void()> then;
    int expect;
  };
  std::vector<Case> cases = {
      {15, [] {}, 16},
      {15, [&] { room::store().star1_Hitted = true; w.room().takeItem("Star1"); }, 16},
      {18, [] {}, 19},
      {40, [] {}, 41},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("after row " + std::to_string(k.playedUpTo));
    fixture::freshStore();
    for (const std::string& it : w.room().bar().barNames()) w.room().takeItem(it);
    playUpTo(w, k.playedUpTo);
    k.then();
    open(w);
    EXPECT_EQ(hintOf(w)["row"], k.expect);
    EXPECT_EQ(w.room().textOf("wthrough1.whint.hintTxt"), puzzles::chain()[static_cast<size_t>(k.expect - 1)].hint);
    EXPECT_EQ(hintOf(w)["picture"], true);
    w.tap("gameAll.games.wthrough1.wclsBtn");
    w.settle(50);
  }
  playUpTo(w, 41);
  open(w);
  EXPECT_EQ(hintOf(w)["row"], nullptr) << "a finished game has no next step";
  for (const char* part : {"whint.hintTxt", "whint.hintPic", "whint.moveBtn", "whint.moveTxt"})
    EXPECT_FALSE(shows(w, part)) << part;
  EXPECT_TRUE(shows(w, "wclsBtn"));
}
