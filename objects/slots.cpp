/*
 * Drives a placed item's clip from its drop to the moment its host reacts. A slot waits on frame
 * 1; once played from frame 2 it locks the room, unlocks it one frame before its last, and on the
 * last frame either has the room check the group or moves the parent clip. When a view is rebuilt,
 * frame 1 reads the placed flag and jumps to the finished state instead. Slot copies share that
 * restore step but do not lock or check, and box windows read the box slots' flags to pick their
 * frame.
 */
#include "slots.h"

#include "room/drop_table.h"
#include "room/room.h"

namespace objects {

namespace {

// Shows a placed slot (or its copy) as it stands once the item is in.
void restore(rt::Clip& slot, Restore how) {
  // Each way avoids frame 2's lock: End jumps past it, Hide stays on frame 1, and Frame2 goes
  // there silently. A slot that locked and then stopped before K-1 would leave the room locked.
  switch (how) {
    case Restore::End: slot.gotoAndStop("end"); break;
    case Restore::Hide: slot.setVisible(false); break;
    case Restore::Frame2: slot.gotoAndStopSilently(2); break;
  }
}

rt::Clip* parentClip(rt::Clip& c) { return c.parent() ? c.parent()->asClip() : nullptr; }

}  // namespace

const std::vector<SlotRow>& slots() {
  using M = room::MyVar;
  using G = room::Group;
  using A = AtEnd;
  using R = Restore;
  // Behaviours keep references to these rows, so the table is static and must not change once
  // bound. A row with A::Check needs a group, because lastFrame dereferences it without a test;
  // the box and key rows leave it empty.
  static const std::vector<SlotRow> rows = {
      {"Symbol23_505", &M::star1_Hitted, "starDoor.s1", "f6", 12, A::Check, R::End, G::stars},
      {"Symbol24_508", &M::star2_Hitted, "starDoor.s2", "f6", 12, A::Check, R::End, G::stars},
      {"Symbol58copy2_553", &M::black1_Hitted, "mDoor.b1", "f11", 13, A::Check, R::End, G::blacks},
      {"Symbol58copy_556", &M::black2_Hitted, "mDoor.b2", "f11", 13, A::Check, R::End, G::blacks},
      {"Symbol64_568", &M::egg1_Hitted, "b1Win.box1.e1", "f15", 10, A::Check, R::End, G::eggs},
      {"Symbol66_572", &M::egg2_Hitted, "b1Win.box1.e2", "f15", 10, A::Check, R::End, G::eggs},
      {"Symbol75copy_582", &M::eye1_Hitted, "eyeDoor.ey1", "f17", 10, A::Check, R::End, G::eyes},
      {"Symbol76_584", &M::eye2_Hitted, "eyeDoor.ey2", "f17", 10, A::Check, R::End, G::eyes},
      {"Symbol89_610", &M::hand1_Hitted, "handDoor.h1", "f21", 10, A::Check, R::End, G::hands},
      {"Symbol90_611", &M::hand2_Hitted, "handDoor.h2", "f21", 10, A::Check, R::End, G::hands},
      {"Symbol92_613", &M::eagle1_Hitted, "eagleDoor.e1", "f22", 10, A::Check, R::End, G::eagles},
      {"Symbol93copy4_614", &M::eagle2_Hitted, "eagleDoor.e2", "f22", 10, A::Check, R::End, G::eagles},
      {"Symbol99_616", &M::clrPiece1_Hitted, "n1Win.c1", "f23", 15, A::Check, R::End, G::clrPieces},
      {"Symbol100_618", &M::clrPiece2_Hitted, "n1Win.c2", "f23", 17, A::Check, R::End, G::clrPieces},
      {"Symbol160_647", &M::card1_Hitted, "crWin.c1", "f27", 20, A::Check, R::End, G::cards},
      {"Symbol161_651", &M::card2_Hitted, "crWin.c2", "f27", 20, A::Check, R::End, G::cards},
      {"Symbol162copy_654", &M::card3_Hitted, "crWin.c3", "f27", 20, A::Check, R::End, G::cards},
      {"Symbol99copy2_706", &M::clrPaper1_Hitted, "cpWin.c1", "f32", 15, A::Check, R::End, G::clrPapers},
      {"Symbol100copy3_709", &M::clrPaper2_Hitted, "cpWin.c2", "f32", 17, A::Check, R::End, G::clrPapers},
      {"Symbol192_765", &M::dog1_Hitted, "dogDoor.d1", "f38", 10, A::Check, R::End, G::dogs},
      {"Symbol194_766", &M::dog2_Hitted, "dogDoor.d2", "f38", 10, A::Check, R::End, G::dogs},
      {"Symbol229_803", &M::piece1_Hitted, "pieceDoor.p1", "f42", 10, A::Check, R::End, G::pieces},
      {"Symbol227_802", &M::piece2_Hitted, "pieceDoor.p2", "f42", 10, A::Check, R::End, G::pieces},
      {"Symbol233_805", &M::keyIcon1_Hitted, "kDoor.k1", "f43", 10, A::Check, R::End, G::keyIcons},
      {"Symbol234_806", &M::keyIcon2_Hitted, "kDoor.k2", "f43", 10, A::Check, R::End, G::keyIcons},
      {"Symbol235_807", &M::keyIcon3_Hitted, "kDoor.k3", "f43", 10, A::Check, R::End, G::keyIcons},
      // Box and key slots move their host on by themselves.
      {"Symbol63_563", &M::box1_Hitted, "b1Win.b1", "f15", 11, A::HostStopsAt2, R::Hide},
      {"Symbol82_598", &M::box2_Hitted, "b2Win.b2", "f20", 10, A::HostStopsAt2, R::Hide},
      {"Symbol165_667", &M::box3_Hitted, "b3Win.b3", "f29", 10, A::HostStopsAt2, R::End},
      {"Symbol169_676", &M::key1_Hitted, "key1Door.k1", "f30", 38, A::HostPlaysFrom2, R::End},
      {"Symbol47_543", &M::key2_Hitted, "key2Door.k1", "f10", 31, A::HostPlaysFrom2, R::Frame2},
  };
  return rows;
}

bool hostStillClosed(rt::Clip& slot) {
  rt::Clip* host = parentClip(slot);
  return host && host->currentFrame() == 1;
}

void Slot::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().*row_.placed) restore(clip(), row_.restore);
  });
  frame(2, [this] { owner<room::Room>().DisabledFunc(); });
  // A slot with last 12 locks input on frame 2 and frees it on frame 11, so lastFrame runs on 12
  // with input already enabled.
  frame(row_.last - 1, [this] { owner<room::Room>().EnabledFunc(); });
  frame(row_.last, [this] { lastFrame(); });
}

void Slot::lastFrame() {
  clip().stop();
  rt::Clip* host = parentClip(clip());
  switch (row_.atEnd) {
    case AtEnd::Check: {
      const room::GroupCheck& g = room::groupCheck(*row_.group);
      // Each slot of a group ends here, and so does one restored to its end frame, so the check
      // can be asked for several times. Once the group flag is set, a rebuilt view does not ask
      // again.
      if (!(room::store().*g.flag)) owner<room::Room>().check(*row_.group);
      break;
    }
    case AtEnd::HostStopsAt2:
      if (host) host->gotoAndStop(2);
      break;
    case AtEnd::HostPlaysFrom2:
      // The key1 slot restores to its end frame and so comes through here whenever its view is
      // rebuilt with the key placed; the key2 slot restores to frame 2 and does not.
      if (host && hostStillClosed(clip())) host->gotoAndPlay(2);
      break;
  }
}

const std::vector<SlotCopyRow>& slotCopies() {
  using M = room::MyVar;
  using R = Restore;
  static const std::vector<SlotCopyRow> rows = {
      {"Symbol192copy2_471", "Symbol192_765", &M::dog1_Hitted, 10, R::End, false},
      {"Symbol194copy_473", "Symbol194_766", &M::dog2_Hitted, 10, R::End, false},
      {"Symbol229copy2_484", "Symbol229_803", &M::piece1_Hitted, 10, R::End, false},
      {"Symbol227copy2_482", "Symbol227_802", &M::piece2_Hitted, 10, R::End, false},
      {"Symbol233copy2_80", "Symbol233_805", &M::keyIcon1_Hitted, 10, R::End, false},
      {"Symbol234copy2_82", "Symbol234_806", &M::keyIcon2_Hitted, 10, R::End, false},
      {"Symbol235copy2_83", "Symbol235_807", &M::keyIcon3_Hitted, 10, R::End, false},
      {"Symbol89copy2_266", "Symbol89_610", &M::hand1_Hitted, 10, R::End, false},
      {"Symbol90copy2_268", "Symbol90_611", &M::hand2_Hitted, 10, R::End, false},
      {"Symbol92copy2_357", "Symbol92_613", &M::eagle1_Hitted, 10, R::End, false},
      {"Symbol93copy2_359", "Symbol93copy4_614", &M::eagle2_Hitted, 10, R::End, false},
      {"Symbol169copy_60", "Symbol169_676", &M::key1_Hitted, 38, R::End, true},
      {"Symbol47copy_259", "Symbol47_543", &M::key2_Hitted, 31, R::Frame2, true},
  };
  return rows;
}

void SlotCopy::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().*row_.placed) restore(clip(), row_.restore);
  });
  frame(row_.last, [this] {
    clip().stop();
    // Only the two key copies go on from here. Restoring the key1 copy to "end" lands here and
    // starts a parent still on frame 1, while the key2 copy restores to frame 2 and stops short of
    // frame 31.
    if (!row_.startsParent) return;
    if (rt::Clip* host = parentClip(clip()); host && hostStillClosed(clip())) host->gotoAndPlay(2);
  });
}

const std::vector<BoxWindowRow>& boxWindows() {
  using M = room::MyVar;
  static const std::vector<BoxWindowRow> rows = {
      {"Symbol50_562", "b1Win", "f15", &M::box1_Hitted, "b1", "b1Hit"},
      {"Symbol81_597", "b2Win", "f20", &M::box2_Hitted, "b2", "b2Hit"},
      {"Symbol164_666", "b3Win", "f29", &M::box3_Hitted, "b3", "b3Hit"},
  };
  return rows;
}

void BoxWindow::attached() {
  frame(1, [this] {
    clip().stop();
    // Covers a window shown after the box went in. For a box placed while the window is on show,
    // the slot's last frame makes the same move.
    if (room::store().*row_.placed) clip().gotoAndStop(2);
  });
}

}  // namespace objects
