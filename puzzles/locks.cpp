/*
 * Drives every code lock from one table, so locks differ only by their LockRow. A tap turns a
 * wheel and calls check_Fun, which tests the flag, the clues and the wheels in that order before
 * succeed runs. succeed sets the row's flag at once and leaves the solved picture to a timer,
 * while setUp reads the same flag on later visits and shows the solved state directly. Reveal
 * finishes the job for the lock whose stage host must move on.
 */
#include "locks.h"

#include <stdexcept>
#include <string>

#include "box_prize.h"
#include "core/runtime.h"
#include "room/room.h"

namespace puzzles {

const std::vector<LockRow>& lockRows() {
  using M = room::MyVar;
  using S = Solved;
  // Built once and kept for the whole run, because Lock objects and the binding lambdas hold
  // references to the rows. Targets go by position, the first for n1, and there must be at least
  // as many as wheels. A clue may be another lock's flag: the dial board waits for Check3, which
  // the five-wheel lock sets.
  static const std::vector<LockRow> rows = {
      // class, what, wheels, wheel kind, targets, clue, item consumed, flag, solved state, what it uncovers
      {"Symbol112_624", "five-wheel lock", 5, "Symbol141copy_626", {"a2", "a3", "a4", "a4", "a3"}, {&M::clkClue},
       "ClrPpr", &M::Check3, S::Frame2, "Symbol133copy_636"},
      {"Symbol184_758", "four-wheel lock", 4, "Symbol112_799", {"a5", "a2", "a5", "a6"}, {&M::rndClue}, "",
       &M::Check9, S::Frame2, "Symbol182_763"},
      {"Symbol223_798", "three-wheel lock", 3, "Symbol112_799", {"a7", "a6", "a2"}, {&M::clrclkClue, &M::scrollClue},
       "Scroll", &M::Check10, S::Frame2, "Symbol221_800"},
      {"Symbol18copy4_720", "colour-wheel lock", 4, "Symbol19copy5_721", {"a5", "a4", "a2", "a6"}, {&M::clrClue},
       "Clrs", &M::Check6, S::Reveal, "Symbol20copy_729"},
      {"Symbol12copy4_605", "direction-dial lock", 4, "Symbol80_602", {"a3", "a2", "a4", "a1"}, {&M::directionClue},
       "Clue2", &M::Check2, S::OpenBox, "Symbol1copy9_601"},
      {"Symbol14_639", "ten-position dial board", 5, "Symbol66copy3_641", {"a3", "a7", "a4", "a10", "a8"},
       {&M::Check3}, "", &M::Check4, S::Host, "Symbol156copy2_644"},
  };
  return rows;
}

const LockRow& lockRow(std::string_view cls) {
  for (const LockRow& r : lockRows())
    if (r.cls == cls) return r;
  throw std::invalid_argument("no lock of class " + std::string(cls));
}

namespace {
std::string wheelName(int k) { return "n" + std::to_string(k); }
}  // namespace

Wheel* Lock::wheel(int k) const { return childAs<Wheel>(wheelName(k)); }

void Lock::attached() {
  frame(1, [this] { setUp(); });
  if (row_->solved == Solved::OpenBox) openingFrames(*this, boxPrize(row_->cls));
}

void Lock::setUp() {
  clip().stop();
  room::MyVar& s = room::store();
  // The row stores a pointer to a MyVar member, so this reads whichever flag the row names, such
  // as Check9 for the four-wheel lock.
  if (s.*(row_->flag)) {
    switch (row_->solved) {
      case Solved::Frame2: clip().gotoAndStop(2); break;
      case Solved::Reveal: break;  // the stage host has already moved past the lock
      case Solved::OpenBox: clip().gotoAndStop("end"); break;
      case Solved::Host:
        if (rt::Clip* host = clip().parent() ? clip().parent()->asClip() : nullptr) host->gotoAndStop(2);
        break;
    }
    return;
  }
  // A lock that waits for another (the dial board for the wheels beside it)
  // shows its latch barred until it can open.
  if (rt::Clip* latch = clipAt("latch")) {
    bool free = true;
    // Every clue must be set: the three-wheel lock needs both clrclkClue and scrollClue.
    for (auto clue : row_->clue) free = free && s.*clue;
    latch->gotoAndStop(free ? 2 : 1);
  }
  for (int k = 1; k <= row_->wheels; ++k) {
    Wheel* w = wheel(k);
    if (!w) continue;
    // Wheels restart from zero on each unsolved visit; a half-entered code is not kept.
    w->count = 0;
    w->clip().setButtonMode(true);
    onTap(w->clip(), wheelName(k) + "Fun", [this, k] { tap(k); });
  }
}

void Lock::tap(int k) {
  owner<room::Room>().playSound("fix");
  if (Wheel* w = wheel(k)) w->turn();
  check_Fun();
}

void Lock::check_Fun() {
  room::MyVar& s = room::store();
  // Makes repeated calls harmless: after the first success the item is not taken again and no
  // second timer starts.
  if (s.*(row_->flag)) return;
  for (auto clue : row_->clue)
    if (!(s.*clue)) return;
  for (int k = 1; k <= row_->wheels; ++k) {
    Wheel* w = wheel(k);
    // A missing wheel keeps the lock shut. The five-wheel lock passes only with n1 to n5 on a2,
    // a3, a4, a4, a3; a5 on n1 ends the loop at k = 1.
    if (!w || w->position() != row_->targets[static_cast<size_t>(k - 1)]) return;
  }
  succeed();
}

void Lock::succeed() {
  room::Room& r = owner<room::Room>();
  r.playSound("correct");
  for (int k = 1; k <= row_->wheels; ++k)
    if (Wheel* w = wheel(k)) offTap(w->clip(), wheelName(k) + "Fun");
  // Set before the 800 ms wait, so check_Fun is already closed while the solved state is pending.
  room::store().*(row_->flag) = true;
  if (!row_->consumes.empty()) r.takeItem(row_->consumes);
  r.DisabledFunc();
  runtime().timers().setTimeout(
      800,
      [this] {
        owner<room::Room>().EnabledFunc();
        showSolved();
      },
      guard());
}

// Unlike setUp, which jumps to the resting state, this plays the opening where there is one:
// OpenBox runs on from the current frame and Host plays from frame 2 instead of stopping there.
void Lock::showSolved() {
  switch (row_->solved) {
    case Solved::Frame2: clip().gotoAndStop(2); break;
    case Solved::Reveal:
      if (rt::Clip* clp = clipAt("clp")) clp->gotoAndPlay(2);
      break;
    case Solved::OpenBox: clip().play(); break;
    case Solved::Host:
      if (rt::Clip* host = clip().parent() ? clip().parent()->asClip() : nullptr) host->gotoAndPlay(2);
      break;
  }
}

void Reveal::attached() {
  frame(1, [this] { clip().stop(); });
  frame(clip().totalFrames(), [this] {
    clip().stop();
    // The stage host may be several levels up, so the search climbs the parents and acts on the
    // first one of that class.
    for (rt::Node* n = clip().parent(); n; n = n->parent())
      if (rt::Clip* c = n->asClip(); c && c->className() == kStageHost) {
        c->gotoAndStop(2);
        return;
      }
  });
}

void bindLocks(rt::Behaviours& b) {
  for (const LockRow& r : lockRows()) b.bind(std::string(r.cls), [&r] { return std::make_unique<Lock>(r); });
  b.bind<Reveal>(std::string(Reveal::kClass));
}

}  // namespace puzzles
