// The art contract: every instance name, frame and label that the code
// addresses exists in the shipped art where the code expects it.
#include <gtest/gtest.h>

#include "support/packed_art.h"

#include "assets/loader.h"
#include "core/runtime.h"
#include "core/text_content.h"
#include "room/items.h"
#include "room/room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"
#include "shell/sound_panel.h"

namespace {

// Taken from the behaviours themselves, so the tests look up the same class names that the code
// binds.
constexpr std::string_view kRoot = shell::AppRoot::kClass, kShell = shell::ShellClip::kClass,
                           kPanel = shell::SoundPanel::kClass, kRoom = room::RoomClip::kClass;

// One row of a contract table: in a new clip of class cls, standing at the label, the path must
// lead to a node of the given kind. Clip is the default, so only text fields name theirs.
struct Expect {
  std::string_view cls;
  const char* at;  // a frame label, or "" for frame 1
  // Not owned: the text must outlive the call of check, which matters for rows built from a
  // std::string.
  const char* path;
  enum Kind { Clip, Text } kind = Clip;
};

class ArtContract : public fixture::PackedArtTest {
 protected:
  // Each row gets a clip of its own, so no row depends on the frame an earlier one left. A missing
  // class, label or node ends the table at once, while a node of the wrong kind is noted and the
  // rows go on.
  void check(const std::vector<Expect>& table) {
    for (const Expect& e : table) {
      // Names the row in every failure message below, since the assertions share the same lines
      // for the whole table.
      SCOPED_TRACE(std::string(e.cls) + " at \"" + e.at + "\": " + e.path);
      std::shared_ptr<rt::Clip> c;
      ASSERT_NO_THROW(c = runtime_->create(e.cls));
      if (*e.at) {
        auto f = c->symbol().frameOfLabel(e.at);
        ASSERT_TRUE(f.has_value()) << "no label";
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
};

}  // namespace

TEST_F(ArtContract, TheRootAndTheShell) {
  check({
      {kRoot, "", "gameAll"},
      {kRoot, "", "game1"},
      {kShell, "", "exitBg.conBtn"},
      {kShell, "", "exitBg.exitBtn"},
      {kShell, "", "soundMc.cls"},
      {kShell, "start", "playbtn"},
      {kShell, "start", "insbtn"},
      {kShell, "start", "wmc"},
      {kShell, "start", "NewAppMc"},
      {kShell, "ins", "backBut"},
      {kShell, "how", "skipbtn"},
      {kShell, "game", "games"},
      {kShell, "game", "bLoader"},
      {kShell, "cong", "plyAgain"},
      {kShell, "cong", "QuitBtn"},
      {kShell, "cong", "wmc"},
      {kShell, "cong", "logoMc"},
      {kPanel, "", "track_mc.slider_mc"},
      {kPanel, "", "track_mc.slider_mc.txt", Expect::Text},
      {kPanel, "", "sound_mc.slider_mc"},
      {kPanel, "", "sound_mc.slider_mc.txt", Expect::Text},
  });
  // Pins the frame numbers too. "start" must directly follow frame 1, whose start-up does not stop
  // the timeline but lets it play on into the first screen.
  const rt::SymbolDef* shell = runtime_->library().symbol(kShell);
  ASSERT_TRUE(shell);
  for (auto [label, frame] : {std::pair{"start", 2}, std::pair{"ins", 6}, std::pair{"how", 10}, std::pair{"game", 15},
                              std::pair{"cong", 20}})
    EXPECT_EQ(shell->frameOfLabel(label), frame) << label;
  // The name "gameAll" belongs to the root's child, under which the state code looks for the
  // shell; the shell must not contain another.
  EXPECT_EQ(runtime_->create(kShell)->clipChild("gameAll"), nullptr);
}

// The reference clip has to measure 800 by 480, with half a unit of tolerance on each side.
TEST_F(ArtContract, TheLayoutReferenceIsTheDesignSize) {
  auto root = runtime_->create(kRoot);
  rt::Node* ref = root->child("game1");
  ASSERT_TRUE(ref);
  EXPECT_NEAR(ref->width(), 800, 0.5);
  EXPECT_NEAR(ref->height(), 480, 0.5);
}

// Repeats the sum of SoundPanel::takeVolume, the knob's x over the track width less the knob
// width. Since the panel takes its first volumes from the art, moving a knob there changes how
// loud the game starts.
TEST_F(ArtContract, TheKnobsSitOnTheirTracksWithTheMusicQuieter) {
  auto panel = runtime_->create(kPanel);
  double volume[2];
  int i = 0;
  for (const char* track : {"track_mc", "sound_mc"}) {
    rt::Node* t = panel->child(track);
    ASSERT_TRUE(t) << track;
    rt::Node* knob = t->child("slider_mc");
    rt::Rect b = t->bounds(t);
    double travel = b.width - knob->width();
    // Has to hold before the division at the end of the loop.
    ASSERT_GT(travel, 0) << track;
    EXPECT_NEAR(knob->y(), b.y, 0.01) << track << ": the knob moves on the track's top line";
    // Follows the order of the names above: 0 is the music, 1 the effects.
    volume[i++] = knob->x() / travel;
  }
  // The music must start above a twentieth of full volume and below the effects, and the effects
  // may reach 1 but not pass it.
  EXPECT_GT(volume[0], 0.05);
  EXPECT_LT(volume[0], volume[1]);
  EXPECT_LE(volume[1], 1);
}

TEST_F(ArtContract, TheRoom) {
  const rt::SymbolDef* room = runtime_->library().symbol(kRoom);
  ASSERT_TRUE(room);
  // Frame 1, "main" on frame 2 and the walls "f1" to "f43" make 45.
  ASSERT_EQ(room->frameCount, 45);
  EXPECT_EQ(room->frameOfLabel("main"), 2);
  // "f1" lies on frame 3 and "f43" on frame 45, the last one.
  for (int n = 1; n <= 43; ++n) EXPECT_EQ(room->frameOfLabel("f" + std::to_string(n)), n + 2) << "f" << n;
  // What the room addresses on every frame.
  std::vector<std::string> everywhere = {
      "leftbtn", "rightbtn", "downbtn", "closebtn", "abi", "speedControl", "speedControl.invBg",
      "speedControl.helpBut", "Larrow", "Rarrow", "refInvMc", "invmc", "helpBut", "pausebut", "pausemc",
      "HelpMc.clsBtn", "HelpMc.mgame", "HelpMc.wthrwMc", "HelpMc.musicMc", "HelpMc.instMc", "instMc.clsBtn",
      "catMc.it1", "catMc.it2", "catMc.it3", "catMc.it4", "catMc.closeBtn", "moreMc.closeBtn", "wthrough1.wclsBtn",
      "vidLoader"};
  // Built from the room's own list, so an item added there is checked here without a change.
  for (std::string_view item : room::kItemNames) everywhere.push_back("speedControl." + std::string(item));
  for (const char* mark : {"ClrPpr.c1", "ClrPpr.c2", "Crds.c1.a1", "Crds.c2.a2", "Crds.c3.a3", "Clrs.c1", "Clrs.c2",
                           "Box1.e1", "Box1.e2"})
    everywhere.push_back(std::string("speedControl.") + mark);
  auto clip = runtime_->create(kRoom);
  // A sample: the first frame, "main", "f7" and the last frame.
  for (int frame : {1, 2, 9, 45}) {
    clip->gotoAndStopSilently(frame);
    for (const auto& path : everywhere) EXPECT_TRUE(clip->find(path)) << path << " on frame " << frame;
    // The lookup is guarded so that a missing clock shows as a failed expectation and not as a
    // null dereference.
    EXPECT_TRUE(dynamic_cast<rt::TextContent*>(clip->find("times") ? clip->find("times")->content() : nullptr))
        << "the clock text on frame " << frame;
  }
  // Every item rests on the frame code shows, with a second look.
  for (const auto& path : everywhere) {
    rt::Node* n = clip->find(path);
    // "speedControl." is 13 characters long. A dot found from there on means a deeper mark such as
    // "speedControl.Clrs.c1", which is skipped, so only direct children remain. Missing nodes are
    // skipped too, as the loop above has already reported them.
    if (path.rfind("speedControl.", 0) != 0 || !n || !n->asClip() || path.find('.', 13) != std::string::npos) continue;
    // These two are no items, so the rule of two frames does not apply to them.
    if (path == "speedControl.invBg" || path == "speedControl.helpBut") continue;
    EXPECT_EQ(n->asClip()->totalFrames(), 2) << path;
    // A stop on both frames keeps an item on whichever look the code has chosen.
    EXPECT_TRUE(n->asClip()->symbol().stopsAt(1) && n->asClip()->symbol().stopsAt(2)) << path << " rests on its frames";
  }
  // The hotspots stand on their walls; the exit clip on "main".
  struct Spot { const char* wall; std::vector<const char*> names; };
  for (const Spot& s : {Spot{"main", {"mc1", "mc2", "mc3", "mc4", "mc5", "mc6", "mc7", "mc8", "dk.dk1"}},
                        Spot{"f1", {"mc9", "mc10", "mc11", "mc12", "mc13", "mc14", "mc15", "mc24"}},
                        Spot{"f2", {"mc16", "mc17", "mc18", "mc19", "mc20", "mc21", "mc22", "mc23"}},
                        Spot{"f3", {"mc25", "mc26", "mc27", "mc28", "mc30", "mc31"}}}) {
    // Each group is looked up on its own wall only; nothing is said about the other frames.
    clip->gotoAndStopSilently(*room->frameOfLabel(s.wall));
    for (const char* n : s.names) EXPECT_TRUE(clip->find(n)) << n << " on " << s.wall;
  }
  clip->gotoAndStopSilently(*room->frameOfLabel("main"));
  rt::Node* exit = clip->find("dk.dk1");
  ASSERT_TRUE(exit && exit->asClip());
  EXPECT_GE(exit->asClip()->totalFrames(), 41);
}

TEST_F(ArtContract, TheOnlinePanels) {
  // Owns the text behind the c_str pointers in the table. It is filled completely before the first
  // pointer is taken, because a later push_back could move the strings and leave the rows
  // dangling.
  std::vector<std::string> frames;
  for (int k = 1; k <= 10; ++k) frames.push_back("moreMc.refMc" + std::to_string(k));
  std::vector<Expect> table;
  for (const auto& f : frames) table.push_back({kRoom, "", f.c_str()});
  for (const char* p : {"moreMc.nameCont", "moreMc.loadingMc", "moreMc.closeBtn", "wthrough1.vLoad", "wthrough1.wclsBtn",
                        "wthrough1.wwatchBtn", "wthrough1.whint", "wthrough1.whint.hintPic", "wthrough1.whint.moveBtn",
                        "wthrough1.whintBtn", "wthrough1.wvideoBtn"})
    table.push_back({kRoom, "", p});
  table.push_back({kRoom, "", "moreMc.msgTxt", Expect::Text});
  table.push_back({kRoom, "", "wthrough1.wmsgTxt", Expect::Text});
  table.push_back({kRoom, "", "wthrough1.whint.hintTxt", Expect::Text});
  table.push_back({kRoom, "", "wthrough1.whint.moveTxt", Expect::Text});
  // Created as a clip of its own class, not reached through the room.
  table.push_back({"nameMc", "", "imgTxt", Expect::Text});
  check(table);
  // The panels are bound by these classes.
  std::shared_ptr<rt::Clip> room = runtime_->create(kRoom);
  // The rows above prove only that the instance names exist; a behaviour hangs on the class name,
  // which can change separately.
  EXPECT_EQ(room->find("moreMc")->className(), "xxxxxxxxxxxx4_221");
  EXPECT_EQ(room->find("wthrough1")->className(), "WalkthroughPanel");
}
