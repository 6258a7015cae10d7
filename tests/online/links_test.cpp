// The ways out of the game: the page of further apps, the store links, the
// rate button and the rating prompt with its launch hook on back presses.
#include <gtest/gtest.h>

#include <filesystem>

#include "online/online_scene.h"

using fixture::OnlineOptions;
using fixture::OnlineWorld;

namespace {

// The shell and the room stand in their own world here; the pages start from the start menu.
struct Start : OnlineWorld {
  explicit Start(OnlineOptions o = {}) : OnlineWorld(std::move(o)) {
    shellClip().gotoAndStop("cong");
    tap("gameAll.plyAgain");
  }
};

void tapNode(OnlineWorld& w, rt::Node& n) {
  rt::Rect b = rt::visibleStageBounds(n);
  rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
  w.rt.touchDown(p);
  w.rt.turn(w.rt.now());
  w.rt.touchUp(p);
  w.rt.turn(w.rt.now());
  w.rt.turn(w.rt.now());  // the choice is made at the next turn
}

}  // namespace

TEST(Links, ThePageOfFurtherAppsCoversTheStageUntilTheBackKeyThenBackOpensTheDialog) {
  Start w;
  ASSERT_EQ(w.screen(), "start");
  w.tap("gameAll.NewAppMc");
  ASSERT_TRUE(w.webView->isOpen());
  EXPECT_EQ(w.webView->current(), "https://publisher.invalid/ourapp_mobile.html");
  const rt::ViewRect v = w.webView->shown().back().viewport;
  EXPECT_EQ(std::vector<double>({v.x, v.y, v.width, v.height}), std::vector<double>({0, 0, 800, 480}));
  EXPECT_TRUE(w.root().sw_view);
  w.back();
  EXPECT_FALSE(w.webView->isOpen());
  EXPECT_FALSE(w.root().sw_view);
  EXPECT_FALSE(w.dialogShown()) << "the back key only closed the page";
  EXPECT_FALSE(w.rating->showing()) << "and asked for no rating";
  EXPECT_FALSE(w.system->ending() != rt::HeadlessSystem::Ending::None);
  w.back();
  EXPECT_TRUE(w.dialogShown());
  // Each tap opens the page anew.
  w.tap("gameAll.exitBg.conBtn");
  w.tap("gameAll.NewAppMc");
  w.tap("gameAll.NewAppMc");
  EXPECT_EQ(w.webView->shown().size(), 3u);
}

TEST(Links, WithoutAWebViewThePageOpensInTheBrowserAndTheBackKeyIsTheGames) {
  Start w(OnlineOptions{.embeds = false});
  w.tap("gameAll.NewAppMc");
  EXPECT_EQ(w.system->openedUrls(), (std::vector<std::string>{"https://publisher.invalid/ourapp_mobile.html"}));
  EXPECT_FALSE(w.root().sw_view);
  w.back();
  EXPECT_TRUE(w.dialogShown()) << "not swallowed by a web view that is not there";
}

TEST(Links, TheRateButtonOpensTheRatingsPageOnlyWhileTheServiceAnswered) {
  shell::Settings s = fixture::testSettings();
  s.ratingsPageUrl = "https://store.invalid/reviews";
  for (auto net : {rt::ScriptedHttp::Policy::Online, rt::ScriptedHttp::Policy::Offline}) {
    bool online = net == rt::ScriptedHttp::Policy::Online;
    SCOPED_TRACE(online ? "online" : "offline");
    Start w(OnlineOptions{.net = net, .settings = s});
    w.tap("gameAll.wmc");
    w.shellClip().gotoAndStop("cong");
    w.tap("gameAll.wmc");
    w.tap("gameAll.logoMc");
    std::vector<std::string> want;
    if (online) want = {"https://store.invalid/reviews", "https://store.invalid/reviews"};
    want.push_back("https://store.invalid/featured");
    EXPECT_EQ(w.system->openedUrls(), want);
    EXPECT_EQ(w.rating->created(), online);
  }
}

// The prompt counts launches and keeps the player's choice in its file: it
// asks on a back press of the second launch, at most once a launch, and never
// again after "never" or "rated".
TEST(RatingPrompt, ItsChoicesSurviveARestart) {
  struct Case {
    const char* choice;
    bool asksOnTheThirdLaunch;
    std::vector<std::string> opened;
  };
  shell::Settings s = fixture::testSettings();
  s.ratingsPageUrl = "https://store.invalid/reviews";
  for (const Case& k : {Case{"rate", false, {"https://store.invalid/reviews"}}, Case{"later", true, {}},
                        Case{"never", false, {}}}) {
    SCOPED_TRACE(k.choice);
    auto file = std::filesystem::temp_directory_path() / ("er-rating-" + std::to_string(::getpid()) + k.choice + ".json");
    std::filesystem::remove(file);
    OnlineOptions o{.ratingStore = file.string(), .settings = s};
    {
      Start first(o);
      first.back();
      EXPECT_FALSE(first.rating->showing()) << "not on the first launch";
    }
    {
      Start second(o);
      EXPECT_EQ(second.rating->launches(), 2);
      second.back();
      ASSERT_TRUE(second.rating->showing());
      EXPECT_TRUE(second.dialogShown()) << "the exit dialog under it";
      rt::Node* dialog = second.rating->dialog();
      // Modal: whatever of the game lies under it takes no touch.
      for (const char* under : {"gameAll.exitBg.conBtn", "gameAll.exitBg.exitBtn", "gameAll.playbtn", "gameAll.wmc"}) {
        rt::Rect b = rt::visibleStageBounds(*second.at(under));
        EXPECT_TRUE(dialog->contains(second.rt.input().hitTest({b.x + b.width / 2, b.y + b.height / 2}))) << under;
      }
      tapNode(second, *dialog->find(std::string("panel.") + k.choice));
      EXPECT_FALSE(second.rating->showing());
      EXPECT_EQ(second.system->openedUrls(), k.opened);
      second.tap("gameAll.exitBg.conBtn");
      second.back();
      EXPECT_FALSE(second.rating->showing()) << "once a launch";
    }
    {
      Start third(o);
      third.back();
      EXPECT_EQ(third.rating->showing(), k.asksOnTheThirdLaunch);
    }
    std::filesystem::remove(file);
  }
}

TEST(RatingPrompt, WithoutTheServiceItIsNeverSetUp) {
  auto file = std::filesystem::temp_directory_path() / ("er-rating-off-" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(file);
  for (int launch = 0; launch < 3; ++launch) {
    Start w(OnlineOptions{.net = rt::ScriptedHttp::Policy::Offline, .ratingStore = file.string()});
    w.back();
    EXPECT_FALSE(w.rating->created());
    EXPECT_FALSE(w.rating->showing());
  }
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing counted";
}
