// The application shell: screens, audio, the exit dialog, the back key, focus.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/loopback_server.h"
#include "shell/shell_scene.h"

using fixture::ShellWorld;

namespace {

// Drives the shell in a ShellWorld by taps, back presses, focus changes and direct calls, then
// reads the shell's fields and what the fake sound and headless system recorded. Cases that could
// disturb each other get a new world, because the ending, the pause flags and backButOpt carry
// over from one press to the next. Runtime time moves only when a test turns or settles the world.
// The probe tests at the end use real connections, so they also wait on the real clock.
std::string knobText(ShellWorld& w, const char* track) {
  auto* t = dynamic_cast<rt::TextContent*>(w.node(std::string("gameAll.soundMc.") + track + ".slider_mc.txt")->content());
  // "?" equals no expected number, so a knob without text content fails the comparison instead of
  // crashing.
  return t ? t->text() : "?";
}

}  // namespace

// The volumes follow from the test art: a bar 240 wide less a knob 40 wide leaves a travel of 200.
// The music knob at x 80 gives 0.4 and the effects knob at 160 gives 0.8, shown as 40 and 80.
TEST(Shell, StartsOnTheStartMenuWithTheMusicAtTheKnobsVolume) {
  ShellWorld w;
  EXPECT_EQ(w.screen(), "start");
  const auto* music = w.sound->last("bg");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->loops, 2147483647);
  EXPECT_EQ(music->startMs, 0);
  EXPECT_DOUBLE_EQ(music->volume, 0.4);  // the knob's place, not the 0.5 before it
  EXPECT_DOUBLE_EQ(w.shell().svol, 0.8);
  EXPECT_EQ(knobText(w, "track_mc"), "40");
  EXPECT_EQ(knobText(w, "sound_mc"), "80");
  EXPECT_FALSE(w.dialogShown());
  EXPECT_FALSE(w.panelShown());
  EXPECT_TRUE(w.system->awake());
}

TEST(Shell, ScreensFollowTheirButtons) {
  ShellWorld w;
  struct Step { const char* tap; const char* screen; };
  // The order matters, since each button exists only on the screen the step before it led to:
  // start, ins, start, how, game.
  for (Step s : {Step{"gameAll.insbtn", "ins"}, Step{"gameAll.backBut", "start"}, Step{"gameAll.playbtn", "how"},
                 Step{"gameAll.skipbtn", "game"}}) {
    w.tap(s.tap);
    EXPECT_EQ(w.screen(), s.screen) << "after " << s.tap;
  }
  // at() finds shown nodes only, so this checks that the room and its loader are visible, not just
  // present.
  EXPECT_TRUE(w.at("gameAll.games"));
  EXPECT_TRUE(w.at("gameAll.bLoader"));
  // The room ends the game; play again asks for a new game and goes to the start menu.
  w.shellClip().gotoAndStop("cong");
  w.tap("gameAll.plyAgain");
  EXPECT_EQ(w.screen(), "start");
  EXPECT_EQ(w.newGames, 1);
  // The featured game's logo opens its store page; quit opens the dialog.
  w.shellClip().gotoAndStop("cong");
  w.tap("gameAll.logoMc");
  // Comparing the whole list also proves that the earlier taps opened no page.
  EXPECT_EQ(w.system->openedUrls(), (std::vector<std::string>{"https://store.invalid/featured"}));
  w.tap("gameAll.QuitBtn");
  EXPECT_TRUE(w.dialogShown());
  EXPECT_TRUE(w.shell().Pause);
}

TEST(Shell, BackKeyOverEveryPauseState) {
  struct Case {
    const char* state;
    std::function<void(ShellWorld&)> enter;
    // after one back press
    bool dialog, pause, gameDisable;
    // 1 after a back press that opened or kept the dialog. A dialog opened by gamepfun does not
    // count as such a press, so the next back is still consumed; one opened by the back key lets
    // the next back leave.
    int backButOpt;
    bool consumed;
  };
  auto panel = [](ShellWorld& w) { w.shell().muteFun(); };
  // Goes to the game screen by its buttons, then sets the flags by hand, because the hosted room
  // is only a picture here and cannot set them.
  auto walkthrough = [](ShellWorld& w) {
    w.tap("gameAll.playbtn");
    w.tap("gameAll.skipbtn");
    w.root().wthrw = true;
    w.shell().Pause = w.shell().gameDisable = true;
  };
  std::vector<Case> cases = {
      {"web view open", [](ShellWorld& w) { w.root().sw_view = true; }, false, false, false, 0, true},
      {"playing", [](ShellWorld&) {}, true, true, false, 1, true},
      {"dialog", [](ShellWorld& w) { w.shell().gamepfun(); }, true, true, false, 1, true},
      {"dialog by back key", [](ShellWorld& w) { w.back(); }, true, true, false, 1, false},
      {"panel", panel, true, true, true, 1, true},
      {"panel and dialog", [&](ShellWorld& w) { panel(w); w.shell().gamepfun(); }, true, true, true, 1, true},
      {"panel and dialog by back key", [&](ShellWorld& w) { panel(w); w.back(); }, true, true, true, 1, false},
      // The walkthrough's panel is not a child of this test room: back then has
      // nothing to close and leaves the press to the system.
      {"walkthrough without its panel", walkthrough, false, true, true, 0, false},
  };
  for (auto& c : cases) {
    ShellWorld w;
    c.enter(w);
    w.sound->stopAlls = 0;
    w.back();
    EXPECT_EQ(w.dialogShown(), c.dialog) << c.state;
    EXPECT_EQ(w.shell().Pause, c.pause) << c.state;
    EXPECT_EQ(w.shell().gameDisable, c.gameDisable) << c.state;
    EXPECT_EQ(w.shell().backButOpt, c.backButOpt) << c.state;
    // Compares both ways: a consumed press must not end in Leave, and an unconsumed one must.
    EXPECT_EQ(w.system->ending() == rt::HeadlessSystem::Ending::Leave, !c.consumed) << c.state;
  }
}

TEST(Shell, ContinueRestartsTheMusicFromItsStartAndASecondBackLeaves) {
  ShellWorld w;
  w.back();
  EXPECT_TRUE(w.dialogShown());
  EXPECT_FALSE(w.sound->sounding("bg"));
  // Counted after the dialog has silenced the music, so exactly one more play below means continue
  // started a single loop.
  size_t plays = w.sound->plays.size();
  w.tap("gameAll.exitBg.conBtn");
  EXPECT_FALSE(w.dialogShown());
  EXPECT_FALSE(w.shell().Pause);
  // Back at 0, the next back press counts as a first one: it opens the dialog again, and only the
  // one after it leaves.
  EXPECT_EQ(w.shell().backButOpt, 0);
  ASSERT_EQ(w.sound->plays.size(), plays + 1);
  EXPECT_EQ(w.sound->last("bg")->startMs, 0);
  EXPECT_DOUBLE_EQ(w.sound->last("bg")->volume, 0.4);
  w.back();
  w.back();
  EXPECT_EQ(w.system->ending(), rt::HeadlessSystem::Ending::Leave);
  EXPECT_TRUE(w.rt.quitRequested());
}

TEST(Shell, RestartingTheMusicNeverPlaysASecondLoopOverTheFirst) {
  // A panel holds the game, back opens the dialog over it, continue restarts the
  // music, and closing the panel's pause restarts it again.
  ShellWorld w;
  w.shell().muteFun();
  w.back();
  w.tap("gameAll.exitBg.conBtn");
  EXPECT_EQ(w.sound->soundingCount("bg"), 1);
  // Called while the loop from continue still sounds, so the count stays at 1 only if that loop is
  // stopped before the new one starts.
  w.shell().pauseSoundPlay();
  EXPECT_EQ(w.sound->soundingCount("bg"), 1);
  EXPECT_EQ(w.sound->last("bg")->channel, w.shell().sc);
}

TEST(Shell, ButtonsThatLeaveTheirScreenAsItIsAnswerEveryTap) {
  ShellWorld w;
  w.shellClip().gotoAndStop("cong");
  // A second round catches a button that answers only once while its screen stays the same.
  for (int round = 1; round <= 2; ++round) {
    w.tap("gameAll.QuitBtn");
    EXPECT_TRUE(w.dialogShown()) << "quit, round " << round;
    // The dialog's background lies over QuitBtn, so it has to be closed before the next round can
    // tap that button.
    w.tap("gameAll.exitBg.conBtn");
    EXPECT_FALSE(w.dialogShown());
    w.tap("gameAll.logoMc");
    EXPECT_EQ(w.system->openedUrls().size(), static_cast<size_t>(round)) << "the store page, round " << round;
  }
}

TEST(Shell, ContinueOverAPanelKeepsTheGameHalted) {
  ShellWorld w;
  w.shell().muteFun();
  // The dialog now lies over the open panel. Continue closes the dialog alone and brings the music
  // back, but the panel goes on holding Pause and gameDisable.
  w.back();
  w.tap("gameAll.exitBg.conBtn");
  EXPECT_FALSE(w.dialogShown());
  EXPECT_TRUE(w.panelShown());
  EXPECT_TRUE(w.shell().Pause);
  EXPECT_TRUE(w.shell().gameDisable);
  EXPECT_TRUE(w.sound->sounding("bg"));
  w.tap("gameAll.soundMc.cls");
  EXPECT_FALSE(w.panelShown());
  EXPECT_FALSE(w.shell().Pause);
}

// The exit button ends in Exit with a code, unlike a second back press, which ends in Leave.
TEST(Shell, ExitEndsTheAppWithCodeZero) {
  ShellWorld w;
  w.back();
  w.tap("gameAll.exitBg.exitBtn");
  EXPECT_EQ(w.system->ending(), rt::HeadlessSystem::Ending::Exit);
  EXPECT_EQ(w.rt.exitCode(), 0);
}

TEST(Shell, FocusLostStopsAllSoundsAndItsReturnShowsTheDialog) {
  struct Case {
    const char* state;
    std::function<void(ShellWorld&)> enter;
    bool gameDisable;
  };
  std::vector<Case> cases = {
      {"playing", [](ShellWorld&) {}, false},
      {"dialog", [](ShellWorld& w) { w.shell().gamepfun(); }, false},
      {"dialog by back key", [](ShellWorld& w) { w.back(); }, false},
      {"panel", [](ShellWorld& w) { w.shell().muteFun(); }, true},
      {"panel and dialog", [](ShellWorld& w) { w.shell().muteFun(); w.back(); }, true},
  };
  for (auto& c : cases) {
    ShellWorld w;
    c.enter(w);
    w.focus(false);
    EXPECT_TRUE(w.root().sndVar) << c.state;
    EXPECT_FALSE(w.sound->sounding("bg")) << c.state;
    w.focus(true);
    EXPECT_FALSE(w.root().sndVar) << c.state;
    EXPECT_TRUE(w.dialogShown()) << c.state;
    EXPECT_TRUE(w.shell().Pause) << c.state;
    // Only the states with the panel open keep gameDisable; the dialog that focus brings up sets
    // Pause without it.
    EXPECT_EQ(w.shell().gameDisable, c.gameDisable) << c.state;
    // Holds even where the back key had opened the dialog and set this to 1, which is why the next
    // back press is consumed rather than leaving.
    EXPECT_EQ(w.shell().backButOpt, 0) << c.state;
    EXPECT_FALSE(w.sound->sounding("bg")) << c.state << ": silent until continue";
    w.back();  // consumed once more ...
    EXPECT_EQ(w.system->ending(), rt::HeadlessSystem::Ending::None) << c.state;
    w.back();  // ... then it leaves
    EXPECT_EQ(w.system->ending(), rt::HeadlessSystem::Ending::Leave) << c.state;
  }
  // Focus regained without a loss only clears backButOpt.
  ShellWorld w;
  w.back();
  w.focus(true);
  EXPECT_EQ(w.shell().backButOpt, 0);
  EXPECT_TRUE(w.dialogShown());
}

TEST(Shell, VolumeKnobsSetTheirChannelsAndShowTheirNumber) {
  struct Case { double x; double volume; const char* text; };
  // The volume is x over the travel of 200, held within 0 and 1: 101 gives 0.505 and shows 51, -50
  // stops at 0 and 900 at 1.
  for (Case c : {Case{0, 0, "0"}, Case{200, 1, "100"}, Case{101, 0.505, "51"}, Case{-50, 0, "0"}, Case{900, 1, "100"}}) {
    ShellWorld w;
    w.shell().muteFun();
    w.shell().playSound1("fix");
    // Kept now because a later playSound1 starts another effect; the check below needs the one
    // that was sounding during the drag.
    rt::ChannelId fx = w.shell().scm;
    for (const char* track : {"track_mc", "sound_mc"}) {
      rt::Node* knob = w.at(std::string("gameAll.soundMc.") + track + ".slider_mc");
      // The middle of the 40 by 30 knob, so the touch lands on the knob and not on the bar.
      rt::Point from = knob->localToGlobal({20, 15});
      w.rt.touchDown(from);
      w.rt.turn(w.rt.now());
      // Moves the finger by the distance the knob has to go: the music knob, from 80 to 101, needs
      // 21 to the right.
      w.rt.touchMove({from.x + (c.x - knob->x()), from.y + 40});  // drifting down changes nothing
      w.settle(50);
      w.rt.touchUp({5, 5});  // released far away: the drag still ends
      w.settle(50);
      EXPECT_EQ(knobText(w, track), c.text) << track << " at " << c.x;
    }
    EXPECT_NEAR(w.shell().soundVolume, c.volume, 1e-9) << c.x;
    EXPECT_NEAR(w.sound->last("bg")->volume, c.volume, 1e-9) << "music channel, " << c.x;
    EXPECT_NEAR(w.shell().svol, c.volume, 1e-9);
    // Channel ids are taken as play numbers counted from 1, hence the - 1 for the index.
    EXPECT_NEAR(w.sound->plays[static_cast<size_t>(fx - 1)].volume, c.volume, 1e-9) << "latest effect, " << c.x;
    // The new volumes hold for later restarts and effects.
    w.shell().restartMusic();
    EXPECT_NEAR(w.sound->last("bg")->volume, c.volume, 1e-9);
    w.shell().playSound1("collect");
    EXPECT_NEAR(w.sound->last("collect")->volume, c.volume, 1e-9);
  }
}

namespace {
// Turns the loop on the real clock until the probe has answered (a few seconds at most).
int probeOutcome(ShellWorld& w) {
  // If the probe never answers, the loop ends here and 0 is returned, which matches neither
  // expected outcome, so the test fails instead of hanging.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (w.root().netStatus == 0 && std::chrono::steady_clock::now() < end) {
    w.rt.turn(w.rt.now() + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return w.root().netStatus;
}
shell::Settings pointedAt(const std::string& host) {
  shell::Settings s = fixture::testSettings();
  s.serviceHost = host;
  // Short enough to keep the silent server's case quick, and far below the five seconds
  // probeOutcome waits.
  s.probeTimeoutMs = 400;
  return s;
}
}  // namespace

TEST(Shell, TheProbeAgainstARealServer) {
  using fixture::LoopbackServer;
  {
    LoopbackServer server([](const LoopbackServer::Conn& c) { c.send(fixture::response(404, "not here")); });
    // Declared after the server, the world is destroyed first, so the server outlives its client.
    ShellWorld w(rt::ScriptedHttp::Policy::Real, pointedAt(server.url("")));
    EXPECT_EQ(probeOutcome(w), 1) << "any answer counts as reachable";
    // Exactly one request was made; the assertion also guards the index below.
    ASSERT_EQ(server.heads().size(), 1u);
    // rfind from position 0 matches only at the start of the request, and the space after the path
    // shows that nothing follows it.
    EXPECT_EQ(server.heads()[0].rfind("GET /amfphp/gateway.php ", 0), 0u);
  }
  {
    // The body is never read: the probe is done once the headers are in.
    LoopbackServer server([](const LoopbackServer::Conn& c) {
      // Announces 100,000,000 bytes, but the loop sends at most 2000 times 4096, about 8 million,
      // so a probe waiting for the whole body would never see it complete. The loop stops early
      // once a send fails.
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
      std::string chunk(4096, 'x');
      for (int i = 0; i < 2000 && c.send(chunk); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ShellWorld w(rt::ScriptedHttp::Policy::Real, pointedAt(server.url("")));
    EXPECT_EQ(probeOutcome(w), 1);
  }
  {
    int port;
    {
      // Lives only long enough to obtain a port; after this block nothing listens there, so the
      // connection is refused.
      LoopbackServer gone([](const LoopbackServer::Conn&) {});
      port = gone.port();
    }
    ShellWorld w(rt::ScriptedHttp::Policy::Real, pointedAt("http://127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(probeOutcome(w), 2) << "a refused connection";
  }
  {
    // Holds the connection open without a word until the client hangs up, so only the probe's own
    // time limit can end the wait.
    LoopbackServer silent([](const LoopbackServer::Conn& c) { c.awaitHangUp(); });
    // Taken before the world is built, so the measured time covers the whole probe.
    auto started = std::chrono::steady_clock::now();
    ShellWorld w(rt::ScriptedHttp::Policy::Real, pointedAt(silent.url("")));
    EXPECT_EQ(probeOutcome(w), 2) << "a server that never answers";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  }
}
