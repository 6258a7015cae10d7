// The room engine: views, hotspots, swipes, the bar, drag and drop, windows,
// the clock, pause, help and the win.
#include <gtest/gtest.h>

#include "room/drop_table.h"
#include "room/room_scene.h"

using fixture::RoomWorld;
using room::MyVar;

namespace {
MyVar& store() { return room::store(); }
}  // namespace

TEST(Room, StartsOnMainWithItsControls) {
  RoomWorld w;
  EXPECT_EQ(w.screen(), "game");
  EXPECT_EQ(w.view(), "main");
  EXPECT_FALSE(w.node("gameAll.games.leftbtn")->visible());
  EXPECT_TRUE(w.node("gameAll.games.rightbtn")->visible());
  EXPECT_FALSE(w.node("gameAll.games.downbtn")->visible());
  EXPECT_FALSE(w.node("gameAll.games.HelpMc")->visible());
  EXPECT_FALSE(w.node("gameAll.games.wthrough1")->visible());
  EXPECT_EQ(w.room().clock().clockText(), "00:00");
  EXPECT_TRUE(w.node("gameAll.bLoader")->visible());
  EXPECT_TRUE(w.room().bar().barNames().empty());
}

TEST(Room, ArrowsWalkTheWallsAndDownButtonsLeadBack) {
  RoomWorld w;
  struct Step { const char* tap; const char* view; };
  for (Step s : {Step{"rightbtn", "f1"}, Step{"rightbtn", "f2"}, Step{"rightbtn", "f3"}, Step{"leftbtn", "f2"},
                 Step{"leftbtn", "f1"}, Step{"leftbtn", "main"}}) {
    w.tap(std::string("gameAll.games.") + s.tap);
    EXPECT_EQ(w.view(), s.view) << s.tap;
  }
  EXPECT_EQ(w.sound->plays.back().id, "Arrowsnd");
  // Every close-up's down button leads to its wall.
  for (const room::View& v : room::views()) {
    if (v.kind != room::ViewKind::CloseUp) continue;
    w.room().showView(v.label);
    ASSERT_TRUE(w.node("gameAll.games.downbtn")->visible()) << v.label;
    EXPECT_FALSE(w.node("gameAll.games.leftbtn")->visible()) << v.label;
    w.tap("gameAll.games.downbtn");
    EXPECT_EQ(w.view(), v.back) << "down from " << v.label;
  }
  // An inspection window hides all three and shows its close button.
  w.room().showView("f7");
  for (const char* n : {"leftbtn", "rightbtn", "downbtn"}) EXPECT_FALSE(w.node(std::string("gameAll.games.") + n)->visible());
  EXPECT_TRUE(w.node("gameAll.games.closebtn")->visible());
}

TEST(Room, HotspotsRespondWhileTheirConditionHolds) {
  for (const room::Hotspot& hs : room::hotspots()) {
    RoomWorld w;
    w.room().showView(hs.wall == "main" ? "f1" : "main");
    w.room().showView(hs.wall);
    w.tap("gameAll.games." + std::string(hs.name));
    EXPECT_EQ(w.view(), hs.leadsTo) << hs.name << " with nothing taken";
    EXPECT_TRUE(w.sound->plays.empty() || w.sound->plays.back().id != "Arrowsnd") << "hotspots play no sound";
  }
  struct Case { const char* hotspot; std::vector<bool MyVar::*> flags; bool activeAfter; };
  std::vector<Case> cases = {
      {"mc1", {&MyVar::star1_Taken}, false},
      {"mc2", {&MyVar::key2_Taken}, true},
      {"mc2", {&MyVar::key2_Taken, &MyVar::hand1_Taken}, false},
      {"mc8", {&MyVar::keyIcon1_Taken, &MyVar::keyIcon2_Taken, &MyVar::keyIcon3_Taken}, true},
      {"mc14", {&MyVar::Check9}, false},
      {"mc23", {&MyVar::Check10}, false},
      {"mc12", {&MyVar::clrPiece2_Taken}, true},
      {"mc25", {&MyVar::key1_Taken, &MyVar::black1_Taken}, false},
  };
  for (const auto& c : cases) {
    RoomWorld w;
    for (auto f : c.flags) store().*f = true;
    const room::Hotspot* hs = nullptr;
    for (const auto& h : room::hotspots())
      if (h.name == c.hotspot) hs = &h;
    w.room().showView(hs->wall == "main" ? "f1" : "main");
    w.room().showView(hs->wall);
    w.tap("gameAll.games." + std::string(c.hotspot));
    EXPECT_EQ(w.view(), c.activeAfter ? std::string(hs->leadsTo) : std::string(hs->wall)) << c.hotspot;
  }
}

TEST(Room, SwipesFollowTheirStrictBounds) {
  struct Case {
    const char* view;
    rt::Point from, to;
    const char* expect;
  };
  std::vector<Case> cases = {
      {"main", {500, 200}, {349, 200}, "f1"},      // left by more than 150
      {"main", {500, 200}, {350, 200}, "main"},    // exactly 150: nothing
      {"main", {500, 200}, {300, 299}, "f1"},      // drifting 99
      {"main", {500, 200}, {300, 300}, "main"},    // drifting 100
      {"main", {500, 380}, {300, 399}, "f1"},      // above the line
      {"main", {500, 380}, {300, 400}, "main"},    // on the line
      {"main", {300, 200}, {500, 200}, "main"},    // right on "main": no left arrow
      {"f2", {300, 200}, {451, 200}, "f1"},
      {"f3", {500, 200}, {300, 200}, "f3"},        // left on "f3": no right arrow
      {"f3", {300, 200}, {500, 200}, "f2"},
      {"f4", {400, 300}, {400, 149}, "main"},      // up from a close-up
      {"f4", {400, 300}, {400, 150}, "f4"},        // exactly 150
      {"f4", {400, 300}, {500, 100}, "f4"},        // drifting 100 sideways
      {"f4", {500, 200}, {300, 200}, "f4"},        // sideways in a close-up
      {"f4", {400, 100}, {400, 300}, "f4"},        // down: nothing
      {"f7", {400, 300}, {400, 100}, "f7"},        // in a window: nothing
  };
  for (const auto& c : cases) {
    RoomWorld w;
    w.room().showView(c.view);
    w.swipe(c.from, c.to);
    EXPECT_EQ(w.view(), c.expect) << c.view << " from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
  }
  // Held off while the game is paused, the lock is taken or an item is dragged.
  for (int blocker = 0; blocker < 3; ++blocker) {
    RoomWorld w;
    if (blocker == 0) w.shell().Pause = true;
    if (blocker == 1) w.room().DisabledFunc();
    if (blocker == 2) store().IsClick = true;
    w.swipe({500, 200}, {300, 200});
    EXPECT_EQ(w.view(), "main") << "blocker " << blocker;
  }
}

TEST(Room, SwipesMeasureWholePixelsOnTheStretchedStage) {
  // The start is kept without its fraction: 500.9 counts as 500, so ending at
  // 350.5 is a swipe of 149.5 and turns nothing.
  {
    RoomWorld w;
    w.swipe({500.9, 200}, {350.5, 200});
    EXPECT_EQ(w.view(), "main");
    EXPECT_EQ(w.room().swipes().fingerX, 500);
  }
  // On a stage twice the design size the line `abi` lies twice as low: a swipe
  // across the middle of the screen turns the wall, one below the line does not.
  for (auto [y, expect] : {std::pair{480.0, "f1"}, std::pair{810.0, "main"}}) {
    RoomWorld w;
    w.rt.resize(1600, 960);
    w.rt.turn(w.rt.now());
    w.swipe({1000, y}, {600, y});
    EXPECT_EQ(w.view(), expect) << "at y " << y;
  }
}

TEST(Room, TheClockDoesNotCountTimeAwayFromTheGame) {
  RoomWorld w;
  w.settle(3000);
  int before = store().gcount;
  w.focus(false);
  w.settle(10000);
  w.focus(true);  // back: the exit dialog halts the game until continue
  EXPECT_EQ(store().gcount, before);
  w.tap("gameAll.exitBg.conBtn");
  w.settle(1000);
  EXPECT_EQ(store().gcount, before + 1);
}

TEST(Room, ThePauseOverlayAndTheLoadingIndicatorNeverShowTogether) {
  RoomWorld w;  // the start-up poll runs: the loading indicator shows
  ASSERT_TRUE(w.node("gameAll.bLoader")->visible());
  w.tap("gameAll.games.pausebut");
  EXPECT_TRUE(w.node("gameAll.games.pausemc")->visible());
  EXPECT_FALSE(w.node("gameAll.bLoader")->visible());
  w.tap("gameAll.games.pausemc");  // the overlay itself resumes
  EXPECT_FALSE(w.shell().Pause);
  EXPECT_TRUE(w.node("gameAll.bLoader")->visible()) << "the poll still runs";
  // A pause that lasts past the poll's end comes back without the indicator.
  w.tap("gameAll.games.pausebut");
  w.settle(3000);
  w.tap("gameAll.games.pausemc");
  EXPECT_FALSE(w.node("gameAll.bLoader")->visible());
  EXPECT_FALSE(w.node("gameAll.games.pausemc")->visible());
}

TEST(Room, TheInputLockStopsTapsButNotTheStage) {
  RoomWorld w;
  w.room().DisabledFunc();
  w.tap("gameAll.games.rightbtn");
  EXPECT_EQ(w.view(), "main");
  EXPECT_TRUE(w.room().inputLocked());
  w.room().DisabledFunc();
  w.room().EnabledFunc();  // not counted: the last call wins
  w.tap("gameAll.games.rightbtn");
  EXPECT_EQ(w.view(), "f1");
}

TEST(Room, TheBarIsSetUpAfterThePoll) {
  RoomWorld w;  // offline: the probe fails at once, the 25th poll sets the bar up
  w.settle(2300);
  EXPECT_TRUE(w.node("gameAll.bLoader")->visible());
  w.settle(300);
  EXPECT_FALSE(w.node("gameAll.bLoader")->visible());
  EXPECT_DOUBLE_EQ(w.node("gameAll.games.Larrow")->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(w.node("gameAll.games.speedControl")->y(), 410);
  EXPECT_FALSE(w.node("gameAll.games.pausebut")->visible());
  // Online, the first poll after the probe did it.
  RoomWorld online(rt::ScriptedHttp::Policy::Online);
  online.settle(150);
  EXPECT_FALSE(online.node("gameAll.bLoader")->visible());
}

TEST(Room, BarPositionsAndArrows) {
  RoomWorld w;
  w.setUpBar();
  const auto& names = room::kItemNames;
  auto alpha = [&] { return w.node("gameAll.games.Larrow")->alpha(); };
  for (int i = 0; i < 3; ++i) w.collect(names[static_cast<size_t>(i)]);
  EXPECT_EQ(w.barXs(), (std::vector<double>{100, 200, 300}));
  w.collect(names[3]);
  EXPECT_EQ(w.barXs(), (std::vector<double>{100, 200, 300, 400}));
  EXPECT_DOUBLE_EQ(alpha(), 0.5);
  w.collect(names[4]);
  EXPECT_EQ(w.barXs(), (std::vector<double>{0, 100, 200, 300, 400}));
  EXPECT_DOUBLE_EQ(alpha(), 1);
  // Holding the left arrow: 10 per tick, then it snaps left-aligned.
  w.room().bar().invMoveNum = 1;
  w.rt.advanceTo(w.rt.now() + 5 * rt::kFrameMs);
  EXPECT_EQ(w.barXs(), (std::vector<double>{50, 150, 250, 350, 450}));
  w.rt.advanceTo(w.rt.now() + 6 * rt::kFrameMs);
  EXPECT_EQ(w.barXs(), (std::vector<double>{100, 200, 300, 400, 500}));
  EXPECT_EQ(w.room().bar().invMoveNum, 0);
  // A new item right-aligns again.
  w.collect(names[5]);
  EXPECT_EQ(w.barXs(), (std::vector<double>{-100, 0, 100, 200, 300, 400}));
  // Removing the third closes the gap; the opacity stays with five left.
  w.room().invSpliceFun(w.room().item(names[2]));
  EXPECT_EQ(w.barXs(), (std::vector<double>{-100, 0, 100, 200, 300}));
  EXPECT_DOUBLE_EQ(alpha(), 1);
  // Down to four: left-aligned, dimmed. An item not in the bar changes nothing.
  w.room().invSpliceFun(w.room().item(names[0]));
  EXPECT_EQ(w.barXs(), (std::vector<double>{100, 200, 300, 400}));
  EXPECT_DOUBLE_EQ(alpha(), 0.5);
  w.room().invSpliceFun(w.room().item(names[30]));
  EXPECT_EQ(w.barXs(), (std::vector<double>{100, 200, 300, 400}));
}

TEST(Room, TheBarsArrowsMoveTheRowSlotBySlot) {
  RoomWorld w;
  w.setUpBar();
  for (int i = 0; i < 7; ++i) w.collect(room::kItemNames[static_cast<size_t>(i)]);
  ASSERT_EQ(w.barXs(), (std::vector<double>{-200, -100, 0, 100, 200, 300, 400}));
  auto press = [&](const char* arrow) {
    w.rt.touchDown(w.centre(*w.node(std::string("gameAll.games.") + arrow)));
    w.rt.turn(w.rt.now());
  };
  auto release = [&](const char* arrow) {
    w.rt.touchUp(w.centre(*w.node(std::string("gameAll.games.") + arrow)));
    w.rt.turn(w.rt.now());
  };
  // A tap moves the row one slot to the right.
  press("Larrow");
  release("Larrow");
  w.rt.advanceTo(w.rt.now() + 12 * rt::kFrameMs);
  EXPECT_EQ(w.barXs(), (std::vector<double>{-100, 0, 100, 200, 300, 400, 500}));
  // Let go half way between two slots, the row comes to rest on the next one.
  press("Larrow");
  w.rt.advanceTo(w.rt.now() + 4.5 * rt::kFrameMs);
  release("Larrow");
  w.rt.advanceTo(w.rt.now() + 12 * rt::kFrameMs);
  EXPECT_EQ(w.barXs(), (std::vector<double>{0, 100, 200, 300, 400, 500, 600}));
  // At its end a tap changes nothing; the other arrow goes back.
  press("Larrow");
  release("Larrow");
  press("Larrow");
  release("Larrow");
  w.rt.advanceTo(w.rt.now() + 30 * rt::kFrameMs);
  EXPECT_EQ(w.barXs(), (std::vector<double>{100, 200, 300, 400, 500, 600, 700}));
  press("Rarrow");
  release("Rarrow");
  w.rt.advanceTo(w.rt.now() + 12 * rt::kFrameMs);
  EXPECT_EQ(w.barXs(), (std::vector<double>{0, 100, 200, 300, 400, 500, 600}));
}

TEST(Room, PressingAnItemOpensItsWindowOrStartsADrag) {
  struct Case {
    const char* item;
    const char* from;
    std::function<void()> flags;
    const char* expectView;  // where the press leads; "" when a drag starts
    bool itemHidden;
  };
  std::vector<Case> cases = {
      {"Box1", "main", [] {}, "f15", false},
      {"Box1", "f4", [] { store().box1_Hitted = true; }, "f15", true},
      {"Box1", "f27", [] {}, "f27", false},  // inert in another window
      {"Box1", "f15", [] {}, "", false},     // dragged in its own window
      {"ClrPiece1", "main", [] {}, "f23", false},
      {"ClrPiece2", "main", [] { store().clrPiece1_Hitted = true; }, "", false},
      {"ClrPpr", "f2", [] {}, "f23", true},
      {"Crds", "f2", [] {}, "f27", true},
      {"Star1", "main", [] {}, "", false},
  };
  for (const auto& c : cases) {
    RoomWorld w;
    w.setUpBar();
    rt::Node* it = w.collect(c.item);
    c.flags();
    w.room().showView(c.from);
    int fromFrame = w.roomClip().currentFrame();
    rt::Point p = w.centre(*it);
    w.rt.touchDown(p);
    w.rt.turn(w.rt.now());
    if (*c.expectView) {
      EXPECT_EQ(w.view(), c.expectView) << c.item << " from " << c.from;
      EXPECT_FALSE(store().IsClick) << c.item;
      if (std::string(c.expectView) != c.from) {
      EXPECT_EQ(store().cframe, fromFrame) << c.item;
    }
    } else {
      EXPECT_TRUE(store().IsClick) << c.item << " from " << c.from << " starts a drag";
      EXPECT_EQ(w.rt.input().dragged(), it);
    }
    EXPECT_EQ(!it->visible(), c.itemHidden) << c.item;
  }
}

TEST(Room, DropsHitOnlyTheRightTargetOnTheRightFrame) {
  struct Case {
    const char* what;
    const char* view;
    const char* item;
    const char* onto;  // a node path below the room, or "" for empty space
    bool hit;
  };
  std::vector<Case> cases = {
      {"star on the star door", "f6", "Star1", "starDoor", true},
      {"star on empty space", "f6", "Star1", "", false},
      {"wrong item", "f6", "Key1", "starDoor", false},
      {"black plate before the cover moved", "f11", "Black1", "mDoor.mHit", false},
      {"clue in its window", "f7", "Clue1", "c1Win.c1Hit", true},
  };
  for (const auto& c : cases) {
    RoomWorld w;
    w.setUpBar();
    rt::Node* it = w.collect(c.item);
    double x0 = it->x(), y0 = it->y();
    w.room().showView(c.view);
    rt::Point to = *c.onto ? w.centre(*w.node(std::string("gameAll.games.") + c.onto)) : rt::Point{700, 300};
    size_t plays = w.sound->plays.size();
    w.drag(c.item, to);
    EXPECT_FALSE(store().IsClick) << c.what << ": back after 1 ms";
    EXPECT_DOUBLE_EQ(it->x(), x0) << c.what;
    EXPECT_DOUBLE_EQ(it->y(), y0) << c.what;
    EXPECT_EQ(!it->visible(), c.hit) << c.what;
    EXPECT_EQ(w.sound->plays.size() > plays && w.sound->plays.back().id == "fix", c.hit) << c.what;
  }
}

TEST(Room, TwoStarsCompleteTheStarDoorWhenTheSecondSlotEnds) {
  RoomWorld w;
  w.setUpBar();
  w.collect("Star1");
  w.collect("Star2");
  w.room().showView("f6");
  rt::Point door = w.centre(*w.node("gameAll.games.starDoor"));
  w.drag("Star1", door);
  EXPECT_TRUE(store().star1_Hitted);
  EXPECT_EQ(w.room().bar().barNames(), (std::vector<std::string>{"Star2"}));
  w.settle(300);
  EXPECT_FALSE(store().stars);
  w.drag("Star2", door);
  EXPECT_FALSE(store().stars);  // the slot still plays
  w.settle(300);
  EXPECT_TRUE(store().stars);
  EXPECT_EQ(w.roomClip().clipChild("starDoor")->currentFrame(), 2);
  // A second press within the millisecond of the return does nothing.
  rt::Node* key = w.collect("Key1");
  rt::Node* other = w.collect("Key2");
  w.rt.touchDown(w.centre(*key));
  w.rt.turn(w.rt.now());
  w.rt.touchUp({700, 300});
  w.rt.turn(w.rt.now());
  ASSERT_TRUE(store().IsClick);
  w.rt.touchDown(w.centre(*other));
  w.rt.turn(w.rt.now());
  EXPECT_EQ(w.room().drag().curinvMc, key);
  EXPECT_NE(w.rt.input().dragged(), other);
  w.settle(5);
  EXPECT_FALSE(store().IsClick);
  EXPECT_EQ(w.rt.input().dragged(), nullptr);
}

TEST(Room, ClosingWindowsFollowsTheirRules) {
  struct Case {
    const char* window;
    const char* item;
    std::function<void()> flags;
    bool shown;
    int frame;
    bool inBar;
  };
  std::vector<Case> cases = {
      {"f7", "Clue1", [] {}, true, 1, true},
      {"f7", "Clue1", [] { store().clue1_Hitted = true; }, true, 2, true},
      {"f7", "Clue1", [] { store().Check1 = true; }, false, 1, true},
      {"f15", "Box1", [] { store().eggs = true; }, true, 2, true},
      {"f23", "ClrPpr", [] {}, true, 1, true},
      {"f23", "ClrPpr", [] { store().Check3 = true; }, false, 1, false},
      {"f32", "Clrs", [] { store().clrPapers = true; }, true, 2, true},
      {"f39", "Scroll", [] { store().scroll_Hitted = true; }, true, 2, true},
  };
  for (const auto& c : cases) {
    RoomWorld w;
    w.setUpBar();
    if (std::string(c.item) != "ClrPpr" && std::string(c.item) != "Clrs") w.collect(c.item);
    c.flags();
    w.room().showView("f2");
    store().cframe = w.roomClip().currentFrame();
    w.room().showView(c.window);
    w.tap("gameAll.games.closebtn");
    EXPECT_EQ(w.view(), "f2") << c.window;
    rt::Node* it = w.room().item(c.item);
    EXPECT_EQ(it->visible(), c.shown) << c.window;
    EXPECT_EQ(it->asClip()->currentFrame(), c.frame) << c.window;
    auto bar = w.room().bar().barNames();
    EXPECT_EQ(std::find(bar.begin(), bar.end(), c.item) != bar.end(), c.inBar) << c.window;
  }
  // A holder joins the bar once, at the end, with its marks from the store.
  RoomWorld w;
  w.setUpBar();
  w.collect("ClrPiece1");
  store().clrPiece2_Hitted = true;
  store().cframe = 2;
  w.room().showView("f23");
  w.tap("gameAll.games.closebtn");
  w.room().showView("f23");
  w.tap("gameAll.games.closebtn");
  EXPECT_EQ(w.room().bar().barNames(), (std::vector<std::string>{"ClrPiece1", "ClrPpr"}));
  EXPECT_FALSE(w.node("gameAll.games.speedControl.ClrPpr.c1")->visible());
  EXPECT_TRUE(w.node("gameAll.games.speedControl.ClrPpr.c2")->visible());
  // Card marks show their seven faces.
  store().card1_Hitted = store().card3_Hitted = true;
  store().seven3 = true;
  w.room().showView("f27");
  w.tap("gameAll.games.closebtn");
  EXPECT_TRUE(w.node("gameAll.games.speedControl.Crds.c1")->visible());
  EXPECT_FALSE(w.node("gameAll.games.speedControl.Crds.c2")->visible());
  EXPECT_EQ(w.node("gameAll.games.speedControl.Crds.c1.a1")->asClip()->currentFrame(), 1);
  EXPECT_EQ(w.node("gameAll.games.speedControl.Crds.c3.a3")->asClip()->currentFrame(), 2);
}

TEST(Room, TheClockCountsPlayedSeconds) {
  struct Case { int seconds; const char* text; };
  for (Case c : {Case{59, "00:59"}, Case{60, "01:00"}, Case{65, "01:05"}, Case{3600, "60:00"}, Case{6000, "100:00"}}) {
    RoomWorld w;
    w.settle(c.seconds * 1000.0 - w.rt.now() + 50);
    // The room started a little after the app: count from its own start.
    int counted = store().gcount;
    EXPECT_LE(counted, c.seconds);
    w.settle((c.seconds - counted) * 1000.0);
    EXPECT_EQ(w.room().clock().clockText(), c.text) << c.seconds;
  }
}

TEST(Room, PauseHelpAndTheSoundPanelHaltTheClock) {
  RoomWorld w;
  w.settle(1000);
  int before = store().gcount;
  w.tap("gameAll.games.pausebut");  // before the bar's set-up hides it
  EXPECT_TRUE(w.node("gameAll.games.pausemc")->visible());
  EXPECT_FALSE(w.sound->sounding("bg"));
  w.settle(5000);
  EXPECT_EQ(store().gcount, before);
  w.settle(2000);  // the bar's set-up hides the pause button meanwhile
  EXPECT_FALSE(w.node("gameAll.games.pausebut")->visible());
  w.tap("gameAll.games.pausemc");  // the overlay resumes
  EXPECT_FALSE(w.shell().Pause);
  EXPECT_FALSE(w.node("gameAll.games.pausemc")->visible());
  EXPECT_TRUE(w.sound->sounding("bg"));
  w.settle(1000);
  EXPECT_EQ(store().gcount, before + 1);

  w.tap("gameAll.games.speedControl.helpBut");
  EXPECT_TRUE(w.node("gameAll.games.HelpMc")->visible());
  EXPECT_TRUE(w.shell().Pause);
  w.settle(3000);
  EXPECT_EQ(store().gcount, before + 1);
  // The sound panel from the help menu clears the pause while the menu stays.
  w.tap("gameAll.games.HelpMc.musicMc");
  EXPECT_TRUE(w.panelShown());
  w.tap("gameAll.soundMc.cls");
  EXPECT_FALSE(w.shell().Pause);
  EXPECT_TRUE(w.node("gameAll.games.HelpMc")->visible());
  w.settle(2000);
  EXPECT_EQ(store().gcount, before + 3);
  w.tap("gameAll.games.HelpMc.clsBtn");
  EXPECT_FALSE(w.node("gameAll.games.HelpMc")->visible());
  // The instructions slide in and out over the menu.
  w.tap("gameAll.games.speedControl.helpBut");
  w.tap("gameAll.games.HelpMc.instMc");
  w.settle(300);
  EXPECT_DOUBLE_EQ(w.node("gameAll.games.instMc")->y(), 0);
  w.tap("gameAll.games.instMc.clsBtn");
  w.settle(300);
  EXPECT_DOUBLE_EQ(w.node("gameAll.games.instMc")->y(), -470);
  // The category menu slides in.
  w.tap("gameAll.games.HelpMc.mgame");
  w.settle(200);
  EXPECT_DOUBLE_EQ(w.node("gameAll.games.catMc")->y(), 0);
  w.tap("gameAll.games.catMc.it3");
  EXPECT_EQ(w.room().help().str, "3");
  EXPECT_DOUBLE_EQ(w.node("gameAll.games.catMc")->y(), 600);
  EXPECT_DOUBLE_EQ(w.node("gameAll.games.moreMc")->y(), 0);
}

TEST(Room, TheWalkthroughOpensFromHelpAndClosesBackIntoTheGame) {
  RoomWorld w;
  w.setUpBar();
  w.tap("gameAll.games.speedControl.helpBut");
  w.tap("gameAll.games.HelpMc.wthrwMc");
  EXPECT_TRUE(w.node("gameAll.games.wthrough1")->visible());
  EXPECT_FALSE(w.node("gameAll.games.wthrough1.wclsBtn")->visible());  // not loaded
  EXPECT_FALSE(w.node("gameAll.games.HelpMc")->visible());
  EXPECT_TRUE(w.root().wthrw);
  EXPECT_FALSE(w.sound->sounding("bg"));
  // The back key closes a walkthrough that never loaded.
  w.back();
  EXPECT_FALSE(w.node("gameAll.games.wthrough1")->visible());
  EXPECT_FALSE(w.shell().Pause);
  EXPECT_FALSE(w.root().wthrw);
  EXPECT_TRUE(w.sound->sounding("bg"));
  EXPECT_FALSE(w.dialogShown());
}

TEST(Room, PlacingTheLastKeyIconEndsTheGame) {
  RoomWorld w;
  w.setUpBar();
  for (const char* k : {"KeyIcon1", "KeyIcon2", "KeyIcon3"}) w.collect(k);
  w.room().showView("f43");
  rt::Point lock = w.centre(*w.node("gameAll.games.kDoor.kHit"));
  for (const char* k : {"KeyIcon1", "KeyIcon2", "KeyIcon3"}) {
    w.drag(k, lock);
    w.settle(300);
  }
  EXPECT_TRUE(store().keyIcons);
  // The room shows "main", whose action starts the exit clip; it locks input
  // and ends the game at its last frame.
  EXPECT_TRUE(w.screen() == "cong" || w.view() == "main");
  w.settle(2000);
  EXPECT_EQ(w.screen(), "cong");
  int seconds = store().gcount;
  w.settle(3000);
  EXPECT_EQ(store().gcount, seconds);
}

TEST(Store, ResetchClearsTheGameButLeavesTheEngineFields) {
  room::MyVar& s = fixture::freshStore();
  s.cframe = 12;
  s.IsClick = true;
  s.gcount = 30;
  s.clue1_Door = 2;
  s.keyIcons = true;
  s.Clk4 = true;
  s.rndClue = true;
  s.inv2 = true;
  s.resetch();
  EXPECT_EQ(s.cframe, 12);
  EXPECT_TRUE(s.IsClick);
  EXPECT_EQ(s.gcount, 30);
  EXPECT_EQ(s.clue1_Door, 0);
  EXPECT_FALSE(s.keyIcons || s.Clk4 || s.rndClue || s.inv2);
  for (const auto& f : room::MyVar::fieldNames()) {
    if (f.kind == room::MyVar::FieldName::Door) EXPECT_EQ(*s.door(f.name), 0) << f.name;
    else EXPECT_FALSE(*s.flag(f.name)) << f.name;
  }
  EXPECT_EQ(room::MyVar::fieldNames().size(), 19u + 1 + 34 + 34 + 9 + 1 + 12 + 3 + 3 + 6 + 7);
  s.flag(room::Family::CardHitted, 2) = true;
  EXPECT_TRUE(s.card2_Hitted);
  EXPECT_THROW(s.flag(room::Family::EggHitted, 3), std::out_of_range);
}
