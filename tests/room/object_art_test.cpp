// The room's object clips as packed, without their code: in the close-up views
// and windows, and in every state their clips can rest in, each glint is the
// style's four-point star at 8 to 12 units across at its brightest, and each
// control of a pickup or a box (the thing itself, a door, a close or reopen
// area) is a fingertip wide, on the screen, above the bag and clear of the
// step-back button; the object clips have the frames, labels and children the
// object code addresses.
#include <gtest/gtest.h>

#include "support/packed_art.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "assets/loader.h"
#include "core/content.h"
#include "core/runtime.h"

#ifdef ER_ASSET_DIR

namespace {

// Checks the packed art against what the object code and a player's finger need, without running
// the room's code. The two room-wide tests step through the views, let everyRest() put each object
// clip on its rest frames and let walk() hand the visible nodes to a check. The remaining tests
// compare single clips with the tables in timelines(), children() and targets(). Clips are moved
// with gotoAndStopSilently() and put back on frame 1, because later checks share the same room
// instance.
class ObjectArt : public fixture::PackedArtTest {};

// Glints are told by class, not by instance name, so a glint under any name is still measured, and
// everyRest() can leave its animation frames out of the states.
bool isGlint(const rt::Node& n) { return n.className() == "Glint" || n.className() == "GlintLate"; }

// A picture of something the player can take: the clip that carries a glint.
bool isObject(const rt::Node& n) {
  // Direct children only: a door or view that holds a pickup deeper down does not count as an
  // object itself, so its own size is not tested in the pickup's place.
  for (const auto& c : n.children())
    if (isGlint(*c)) return true;
  return false;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The length test has to come first. With a name shorter than the tail the unsigned subtraction
  // would wrap round, and compare() throws for a start position past the end.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isControl(const rt::Node& n) {
  // A control is an invisible-or-not rectangle used as a touch area, so a drawn clip that happens
  // to carry one of these names is passed over. The suffixes catch pairs such as "clue1close" and
  // "clue1open"; the doors and the movable cover have fixed names.
  if (!dynamic_cast<const rt::RectShape*>(n.content())) return false;
  const std::string& name = n.name();
  return endsWith(name, "close") || endsWith(name, "open") || name == "door1" || name == "door2" || name == "dr" ||
         name == "mve1";
}

std::string path(const rt::Node& n) {
  std::string s;
  // Climbs from the node to the root and puts each name in front, giving "dk.dk1.lock.k1". The
  // root has no parent and is left out, so for named nodes the result reads like the paths given
  // to find(). An unnamed node shows its class in brackets.
  for (const rt::Node* p = &n; p && p->parent(); p = p->parent())
    s = (p->name().empty() ? "(" + std::string(p->className()) + ")" : p->name()) + (s.empty() ? "" : "." + s);
  return s;
}

// Calls `check` on the view as it first shows, then once more for every frame
// that a clip in it rests on (each clip in turn, its own clips again inside it).
void everyRest(rt::Node& n, const std::function<void(const std::string&)>& check, const std::string& state,
               const std::set<std::string>& skip = {}) {
  for (const auto& c : n.children()) {
    rt::Clip* clip = c->asClip();
    // A glint's frames are animation, not states of the object. The skip set applies to this level
    // only, since the recursive calls do not pass it on.
    if (!clip || isGlint(*clip) || skip.count(clip->name())) continue;
    // Frame 1 is not checked here because the caller has already checked the view with it.
    // Siblings vary one at a time, so states add up instead of multiplying: clips resting on {1,
    // 6, 13} and {1, 12} give 1 + 2 + 1 = 4 checks, not 6.
    for (int f = 2; f <= clip->totalFrames(); ++f) {
      if (!clip->symbol().stopsAt(f)) continue;
      clip->gotoAndStopSilently(f);
      std::string here = state + " " + path(*clip) + "@" + std::to_string(f);
      check(here);
      everyRest(*clip, check, here);
    }
    // Back to frame 1 before the next sibling takes its turn, otherwise its states would be
    // checked with this clip still open. The recursion that follows then covers the clips inside
    // frame 1.
    if (clip->totalFrames() > 1) clip->gotoAndStopSilently(1);
    everyRest(*clip, check, state);
  }
}

// The room's own clips that stand in every view (the bar, the panels): not objects.
std::set<std::string> everywhere(rt::Clip& room) {
  // A name counts as standing everywhere when it is found both on frame 2 and on the last frame;
  // the frames between are not looked at. The room is left on its last frame, so callers choose
  // their own view afterwards.
  std::set<std::string> first, last, both;
  room.gotoAndStopSilently(2);
  for (const auto& c : room.children()) first.insert(c->name());
  room.gotoAndStopSilently(room.totalFrames());
  for (const auto& c : room.children())
    if (first.count(c->name())) both.insert(c->name());
  // Unnamed children share the empty name. Left in the set, it would make everyRest() skip every
  // unnamed clip at the top level of a view.
  both.erase("");
  return both;
}

void walk(const rt::Node& n, const std::function<void(const rt::Node&)>& fn) {
  // A hidden node ends the walk for its whole subtree, so visible children of a hidden panel are
  // not measured. The callback runs before the node's children are visited, which lets it change
  // the frame of the node it is given.
  if (!n.visible()) return;
  fn(n);
  for (const auto& c : n.children()) walk(*c, fn);
}


// What the object code reaches in the art: frame counts, labels, the frames the
// clips rest on, and the children it addresses on the frames it addresses them.
struct Timeline {
  // One row per clip class. The listed rest frames must all stop the clip, but a further stop that
  // is not listed goes unnoticed.
  const char* cls;
  int frames;
  std::vector<std::pair<const char*, int>> labels;
  std::vector<int> rests;
};
struct Child {
  // The path starts at the clip itself and may go deeper, as "cover.mve1" does. A child needed on
  // several frames has a row for each of them.
  const char* cls;
  int frame;
  const char* path;
};

const std::vector<Timeline>& timelines() {
  // Containers follow one pattern: "open" lies in the middle, "close" is the last frame, and the
  // clip rests on frame 1 and on both labels. Symbol16_510 has 13 frames and rests on 1, 6 and 13.
  // A change of frames in the art has to be matched here.
  static const std::vector<Timeline> t = {
      // pickups and the colour piece's host
      {"Symbol117_499", 1, {}, {1}}, {"Symbol119_502", 1, {}, {1}}, {"Symbol47_558", 1, {}, {1}},
      {"Symbol258_559", 1, {}, {1}}, {"Symbol260_560", 1, {}, {1}}, {"Symbol267copy_576", 1, {}, {1}},
      {"Symbol273_595", 1, {}, {1}}, {"Symbol294_664", 1, {}, {1}}, {"Symbol54_544", 2, {}, {1, 2}},
      // the hosts without code of their own
      {"Symbol20_504", 2, {}, {1, 2}}, {"ExitLock", 1, {}, {1}},
      // group slots
      {"Symbol23_505", 12, {{"end", 12}}, {1, 12}}, {"Symbol24_508", 12, {{"end", 12}}, {1, 12}},
      {"Symbol58copy2_553", 13, {{"end", 13}}, {1, 13}}, {"Symbol58copy_556", 13, {{"end", 13}}, {1, 13}},
      {"Symbol75copy_582", 10, {{"end", 10}}, {1, 10}}, {"Symbol76_584", 10, {{"end", 10}}, {1, 10}},
      {"Symbol89_610", 10, {{"end", 10}}, {1, 10}}, {"Symbol90_611", 10, {{"end", 10}}, {1, 10}},
      {"Symbol92_613", 10, {{"end", 10}}, {1, 10}}, {"Symbol93copy4_614", 10, {{"end", 10}}, {1, 10}},
      {"Symbol192_765", 10, {{"end", 10}}, {1, 10}}, {"Symbol194_766", 10, {{"end", 10}}, {1, 10}},
      {"Symbol229_803", 10, {{"end", 10}}, {1, 10}}, {"Symbol227_802", 10, {{"end", 10}}, {1, 10}},
      {"Symbol233_805", 10, {{"end", 10}}, {1, 10}}, {"Symbol234_806", 10, {{"end", 10}}, {1, 10}},
      {"Symbol235_807", 10, {{"end", 10}}, {1, 10}},
      // key slots: key1 restores to "end", key2 to frame 2
      {"Symbol169_676", 38, {{"end", 38}}, {1, 38}}, {"Symbol47_543", 31, {}, {1, 31}},
      // containers
      {"Symbol16_510", 13, {{"open", 6}, {"close", 13}}, {1, 6, 13}},
      {"Symbol237_540", 15, {{"open", 8}, {"close", 15}}, {1, 8, 15}},
      {"Symbol46_542", 19, {{"open", 10}, {"close", 19}}, {1, 10, 19}},
      {"Symbol56_548", 16, {{"open", 8}, {"close", 16}}, {1, 8, 16}},
      {"Symbol71_578", 16, {{"open", 9}, {"close", 16}}, {1, 9, 16}},
      {"Symbol87_609", 19, {{"open", 12}, {"close", 19}}, {1, 12, 19}},
      {"Symbol91_612", 16, {{"open", 9}, {"close", 16}}, {1, 9, 16}},
      {"Symbol158_645", 14, {{"open", 7}, {"close", 14}}, {1, 7, 14}},
      {"Symbol168_675", 18, {{"open", 10}, {"close", 18}}, {1, 10, 18}},
      {"Symbol171_756", 14, {{"open", 8}, {"close", 14}}, {1, 8, 14}},
      {"Symbol190_764", 19, {{"open", 10}, {"close", 19}}, {1, 10, 19}},
      {"Symbol225_801", 20, {{"open", 11}, {"close", 20}}, {1, 11, 20}},
      // the movable cover and its second picture
      {"Symbol8_545", 12, {{"end", 12}}, {1, 12}}, {"Symbol8copy_351", 12, {{"end", 12}}, {1, 12}},
      // container copies
      {"Symbol16copy_345", 13, {{"open", 6}, {"close", 13}}, {1, 6, 13}},
      {"Symbol237copy_70", 15, {{"open", 8}, {"close", 15}}, {1, 8, 15}},
      {"Symbol46copy_258", 19, {{"open", 10}, {"close", 19}}, {1, 10, 19}},
      {"Symbol69copy_456", 3, {{"open", 2}, {"close", 3}}, {1, 2, 3}},
      {"Symbol87copy_262", 19, {{"open", 12}, {"close", 19}}, {1, 12, 19}},
      {"Symbol91copy_356", 16, {{"open", 9}, {"close", 16}}, {1, 9, 16}},
      {"Symbol158copy_51", 14, {{"open", 7}, {"close", 14}}, {1, 7, 14}},
      {"l_58", 18, {{"open", 10}, {"close", 18}}, {1, 10, 18}},
      {"Symbol171copy_62", 14, {{"open", 8}, {"close", 14}}, {1, 8, 14}},
      {"Symbol190copy_468", 19, {{"open", 10}, {"close", 19}}, {1, 10, 19}},
      {"Symbol225copy_479", 20, {{"open", 11}, {"close", 20}}, {1, 11, 20}},
      // slot copies
      {"Symbol169copy_60", 38, {{"end", 38}}, {1, 38}}, {"Symbol47copy_259", 31, {}, {1, 31}},
      {"Symbol89copy2_266", 10, {{"end", 10}}, {1, 10}}, {"Symbol90copy2_268", 10, {{"end", 10}}, {1, 10}},
      {"Symbol92copy2_357", 10, {{"end", 10}}, {1, 10}}, {"Symbol93copy2_359", 10, {{"end", 10}}, {1, 10}},
      {"Symbol192copy2_471", 10, {{"end", 10}}, {1, 10}}, {"Symbol194copy_473", 10, {{"end", 10}}, {1, 10}},
      {"Symbol229copy2_484", 10, {{"end", 10}}, {1, 10}}, {"Symbol227copy2_482", 10, {{"end", 10}}, {1, 10}},
      {"Symbol233copy2_80", 10, {{"end", 10}}, {1, 10}}, {"Symbol234copy2_82", 10, {{"end", 10}}, {1, 10}},
      {"Symbol235copy2_83", 10, {{"end", 10}}, {1, 10}},
  };
  return t;
}

const std::vector<Child>& children() {
  // Frame numbers here follow the labels in timelines(). Symbol16_510 opens at 6, where "clue1"
  // and its close area must stand, and closes at 13, where the reopen area "clue1open" takes over.
  static const std::vector<Child> c = {
      {"Symbol117_499", 1, "star1"}, {"Symbol119_502", 1, "star2"}, {"Symbol47_558", 1, "egg1"},
      {"Symbol258_559", 1, "egg2"}, {"Symbol260_560", 1, "box1"}, {"Symbol267copy_576", 1, "eye2"},
      {"Symbol273_595", 1, "box2"}, {"Symbol294_664", 1, "box3"},
      {"Symbol20_504", 1, "s1"}, {"Symbol20_504", 1, "s2"},
      {"Symbol16_510", 6, "clue1"}, {"Symbol16_510", 6, "clue1close"}, {"Symbol16_510", 13, "clue1open"},
      {"Symbol237_540", 1, "door1"}, {"Symbol237_540", 8, "key2"}, {"Symbol237_540", 8, "hand1"},
      {"Symbol237_540", 8, "key2close"}, {"Symbol237_540", 15, "key2open"},
      {"Symbol46_542", 1, "k1"}, {"Symbol46_542", 10, "black2"}, {"Symbol46_542", 10, "black2close"},
      {"Symbol46_542", 19, "black2open"},
      {"Symbol54_544", 1, "cover"}, {"Symbol54_544", 1, "cover.mve1"}, {"Symbol54_544", 2, "clrPiece1"},
      {"Symbol54_544", 2, "mHit"}, {"Symbol54_544", 2, "b1"}, {"Symbol54_544", 2, "b2"}, {"Symbol54_544", 2, "box"},
      {"Symbol56_548", 8, "eagle1"}, {"Symbol56_548", 8, "eagle1close"}, {"Symbol56_548", 16, "eagle1open"},
      {"Symbol71_578", 1, "eyeHit"}, {"Symbol71_578", 1, "ey1"}, {"Symbol71_578", 1, "ey2"},
      {"Symbol71_578", 9, "clue2"}, {"Symbol71_578", 9, "clue2close"}, {"Symbol71_578", 16, "clue2open"},
      {"Symbol87_609", 1, "h1"}, {"Symbol87_609", 1, "h2"}, {"Symbol87_609", 12, "eagle2"},
      {"Symbol87_609", 12, "clrPiece2"}, {"Symbol87_609", 12, "eagle2close"}, {"Symbol87_609", 19, "eagle2open"},
      {"Symbol91_612", 1, "e1"}, {"Symbol91_612", 1, "e2"}, {"Symbol91_612", 9, "keyIcon1"},
      {"Symbol91_612", 9, "keyIcon1close"}, {"Symbol91_612", 16, "keyIcon1open"},
      {"Symbol158_645", 1, "door2"}, {"Symbol158_645", 7, "card3"}, {"Symbol158_645", 7, "card3close"},
      {"Symbol158_645", 14, "card3open"},
      {"Symbol168_675", 1, "k1"}, {"Symbol168_675", 10, "clrPaper1"}, {"Symbol168_675", 10, "clrPaper1close"},
      {"Symbol168_675", 18, "clrPaper1open"},
      {"Symbol171_756", 1, "dr"}, {"Symbol171_756", 8, "dog1"}, {"Symbol171_756", 8, "dog1close"},
      {"Symbol171_756", 14, "dog1open"},
      {"Symbol190_764", 1, "d1"}, {"Symbol190_764", 1, "d2"}, {"Symbol190_764", 10, "scroll"},
      {"Symbol190_764", 10, "scrollclose"}, {"Symbol190_764", 19, "scrollopen"},
      {"Symbol225_801", 1, "p1"}, {"Symbol225_801", 1, "p2"}, {"Symbol225_801", 11, "keyIcon3"},
      {"Symbol225_801", 11, "keyIcon3close"}, {"Symbol225_801", 20, "keyIcon3open"},
      {"ExitLock", 1, "kHit"}, {"ExitLock", 1, "k1"}, {"ExitLock", 1, "k2"}, {"ExitLock", 1, "k3"},
      {"Symbol8_545", 1, "mve1"}, {"Symbol8copy_351", 1, "mve1"},
      {"Symbol16copy_345", 1, "s1"}, {"Symbol16copy_345", 6, "s1"}, {"Symbol16copy_345", 13, "s2"},
      {"Symbol46copy_258", 1, "k1"}, {"l_58", 1, "k1"},
      {"Symbol69copy_456", 1, "e1"}, {"Symbol69copy_456", 2, "e2"}, {"Symbol69copy_456", 3, "e1"},
      {"Symbol87copy_262", 1, "h1"}, {"Symbol87copy_262", 1, "h2"},
      {"Symbol91copy_356", 1, "e1"}, {"Symbol91copy_356", 1, "e2"},
      {"Symbol190copy_468", 1, "d1"}, {"Symbol190copy_468", 1, "d2"},
      {"Symbol225copy_479", 1, "p1"}, {"Symbol225copy_479", 1, "p2"},
  };
  return c;
}

// The room addresses its targets by path on their view.
const std::vector<std::pair<const char*, const char*>>& targets() {
  // Each pair is a view's frame label and a path from the room, so it also covers the instance
  // names above the clip, which the children() table cannot see.
  static const std::vector<std::pair<const char*, const char*>> t = {
      {"f6", "starDoor.s1"}, {"f6", "starDoor.s2"}, {"f10", "key2Door.k1"}, {"f11", "mDoor.cover"},
      {"f17", "eyeDoor.eyeHit"}, {"f17", "eyeDoor.ey1"}, {"f17", "eyeDoor.ey2"}, {"f21", "handDoor.h1"},
      {"f21", "handDoor.h2"}, {"f22", "eagleDoor.e1"}, {"f22", "eagleDoor.e2"}, {"f30", "key1Door.k1"},
      {"f38", "dogDoor.d1"}, {"f38", "dogDoor.d2"}, {"f42", "pieceDoor.p1"}, {"f42", "pieceDoor.p2"},
      {"f43", "kDoor.kHit"}, {"f43", "kDoor.k1"}, {"f43", "kDoor.k2"}, {"f43", "kDoor.k3"},
      {"main", "dk.dk1.lock.k1"}, {"main", "dk.dk1.lock.k2"}, {"main", "dk.dk1.lock.k3"}};
  return t;
}

}  // namespace

TEST_F(ObjectArt, EveryGlintIsAFourPointStarEightToTwelveUnitsAcross) {
  // Wherever an object shows: on the walls, in the close-up views and in the windows.
  auto room = runtime_->create("Sym312456bol1_39");
  const auto skip = everywhere(*room);
  int seen = 0;
  // Starts at "main" so that the walls are measured along with the close-ups. The skip set was
  // taken before the loop because everywhere() moves the room's playhead.
  for (int view = *room->symbol().frameOfLabel("main"); view <= room->totalFrames(); ++view) {
    room->gotoAndStopSilently(view);
    auto check = [&](const std::string& state) {
      walk(*room, [&](const rt::Node& n) {
        if (!isGlint(n)) return;
        rt::Clip* glint = const_cast<rt::Node&>(n).asClip();
        // The star's own width, scaled as the stage sees it (rotation aside).
        double widest = 0;
        // The star changes over the glint's frames, so the largest width over all of them is the
        // one compared with the limits.
        for (int f = 1; f <= glint->totalFrames(); ++f) {
          glint->gotoAndStopSilently(f);
          for (const auto& star : glint->children()) {
            rt::Matrix m = star->concatenatedMatrix();
            // The root of a² + b² is the length a horizontal unit has on the stage, and turning
            // does not alter it. With a = 0.6 and b = 0.8 the scale is 1, so a star 10 wide counts
            // as 10, where a box around the turned star could be wider.
            widest = std::max(widest, star->bounds(star.get()).width * std::sqrt(m.a * m.a + m.b * m.b));
          }
        }
        glint->gotoAndStopSilently(1);
        // Counts sightings, not distinct glints: one that stays visible while another clip changes
        // state is counted again. The total guards against a walk that finds nothing and so
        // passes.
        ++seen;
        EXPECT_GE(widest, 8 - 0.05) << room->currentLabel() << state << ": " << path(n);
        EXPECT_LE(widest, 12 + 0.05) << room->currentLabel() << state << ": " << path(n);
      });
    };
    check("");
    everyRest(*room, check, "", skip);
  }
  EXPECT_GE(seen, 34);  // every object is met somewhere, some of them more than once
}

TEST_F(ObjectArt, WhatIsTappedInACloseUpIsFingerSizedAndClearOfTheStepBackButtonAndTheBag) {
  auto room = runtime_->create("Sym312456bol1_39");
  const auto skip = everywhere(*room);
  // Read on the room's last frame, where everywhere() has left it, and then used as the one
  // rectangle for all the views.
  const rt::Rect stepBack = room->child("downbtn")->stageBounds();
  const rt::Rect bag{0, 400, 800, 80};
  int seen = 0;
  // Starts at "f4", past the walls, where things are shown from afar and are not held to the
  // fingertip size.
  for (int view = *room->symbol().frameOfLabel("f4"); view <= room->totalFrames(); ++view) {
    room->gotoAndStopSilently(view);
    auto check = [&](const std::string& state) {
      walk(*room, [&](const rt::Node& n) {
        if (!isControl(n) && !isObject(n)) return;
        ++seen;
        // Measured on the stage, so the scale of the view counts: an area drawn 26 wide passes if
        // it is shown at twice its size.
        rt::Rect b = n.stageBounds();
        std::string where = std::string(room->currentLabel()) + state + ": " + path(n);
        EXPECT_GE(b.width, 52 - 0.05) << where;
        EXPECT_GE(b.height, 52 - 0.05) << where;
        // The lower edge is not limited here; the bag's rectangle below spans the full width from
        // y 400 to 480 and takes that part.
        EXPECT_TRUE(b.x >= -0.05 && b.y >= -0.05 && b.right() <= 800.05) << where << " leaves the screen";
        EXPECT_FALSE(b.intersects(stepBack)) << where << " meets the step-back button";
        EXPECT_FALSE(b.intersects(bag)) << where << " reaches into the bag";
      });
    };
    check("");
    everyRest(*room, check, "", skip);
  }
  EXPECT_GT(seen, 60);
}

#endif  // ER_ASSET_DIR

TEST_F(ObjectArt, TheObjectClipsHaveTheFramesLabelsAndChildrenTheCodeAddresses) {
  for (const Timeline& t : timelines()) {
    SCOPED_TRACE(t.cls);
    const rt::SymbolDef* def = runtime_->library().symbol(t.cls);
    // Stops the whole test at the first unknown class, since the next lines read through def. The
    // other expectations carry on, so one run lists every mismatch.
    ASSERT_TRUE(def) << "no such class";
    EXPECT_EQ(def->frameCount, t.frames);
    for (auto [label, frame] : t.labels) EXPECT_EQ(def->frameOfLabel(label), frame) << label;
    for (int f : t.rests) EXPECT_TRUE(def->stopsAt(f)) << "does not rest on frame " << f;
  }
  for (const Child& c : children()) {
    SCOPED_TRACE(std::string(c.cls) + " frame " + std::to_string(c.frame) + ": " + c.path);
    auto clip = runtime_->create(c.cls);
    // The frame is set before the search because a child may stand on some frames only:
    // Symbol54_544 has "cover" on frame 1 and "clrPiece1" on frame 2.
    clip->gotoAndStopSilently(c.frame);
    EXPECT_TRUE(clip->find(c.path)) << "missing";
  }
  auto room = runtime_->create("Sym312456bol1_39");
  for (auto [view, target] : targets()) {
    room->gotoAndStopSilently(*room->symbol().frameOfLabel(view));
    EXPECT_TRUE(room->find(target)) << target << " on " << view;
  }
}

TEST_F(ObjectArt, TheSlotsOfABoxStandOnItsClosedFirstFrameOnly) {
  // Its later frames draw the placed things into the door, so no slot lingers on
  // a frame where the drop table must not find it.
  for (const auto& [cls, slots] : std::vector<std::pair<const char*, std::vector<const char*>>>{
           {"Symbol46_542", {"k1"}}, {"Symbol71_578", {"ey1", "ey2"}}, {"Symbol87_609", {"h1", "h2"}},
           {"Symbol91_612", {"e1", "e2"}}, {"Symbol168_675", {"k1"}}, {"Symbol190_764", {"d1", "d2"}},
           {"Symbol225_801", {"p1", "p2"}}}) {
    auto clip = runtime_->create(cls);
    // Goes through every later frame, including those of the opening movement, not just the rests.
    // That the slots do stand on frame 1 is checked through the children() table.
    for (int f = 2; f <= clip->totalFrames(); ++f) {
      clip->gotoAndStopSilently(f);
      for (const char* s : slots) EXPECT_FALSE(clip->find(s)) << cls << " keeps " << s << " on frame " << f;
    }
  }
}
