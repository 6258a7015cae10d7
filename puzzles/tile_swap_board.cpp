/*
 * Runs two stages that give way to one another by frame jumps. StageHost passes over a stage whose
 * store flag is set: Check6 moves it to frame 2, Check7 moves its parent clip to frame 2.
 * TileSwapBoard collects two taps, slides the pieces to each other's places, and lets a timeout
 * call endSwap, which settles them and tests the whole board. Taps are ignored from the second
 * selection until endSwap, and once the board is completed.
 */
#include "tile_swap_board.h"

#include <string>
#include <utility>

#include "core/runtime.h"
#include "hit_test.h"
#include "room/my_var.h"
#include "room/room.h"

namespace puzzles {

namespace {

constexpr double kSwapSeconds = 0.5;
// One millisecond past the tween: 0.5 s is 500 ms, so the delay of 501 ms ends after it.
constexpr double kSwapEndMs = 501;
const rt::GlowFilter kSelectionGlow{.color = 0xFF6600, .alpha = 1, .blurX = 5, .blurY = 5, .strength = 3, .quality = 1};

rt::Clip* ancestorClip(rt::Node& n, int levels) {
  rt::Node* p = &n;
  for (int i = 0; i < levels && p; ++i) p = p->parent();
  return p ? p->asClip() : nullptr;
}

}  // namespace

void StageHost::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().Check6) clip().gotoAndStop(2);
  });
  frame(2, [this] {
    clip().stop();
    // The outer host's box replaces this clip: nothing may follow.
    if (room::store().Check7)
      if (rt::Clip* outer = ancestorClip(clip(), 1)) outer->gotoAndStop(2);
  });
}

void TileSwapBoard::attached() {
  frame(1, [this] { setUp(); });
}

rt::Node* TileSwapBoard::piece(int k) const { return child("m" + std::to_string(k)); }
rt::Node* TileSwapBoard::marker(int k) const { return child("n" + std::to_string(k) + ".ss"); }

void TileSwapBoard::setUp() {
  clip().stop();
  count_ = 0;
  first_ = second_ = 0;
  swapping_ = completed_ = false;
  if (room::store().Check7) return;
  for (int k = 1; k <= kSwapPieces; ++k) {
    rt::Node* p = piece(k);
    if (!p) continue;
    selected_[static_cast<size_t>(k - 1)] = false;
    // Taken before any tap raises a piece, so endSwap can put both back at their original depth.
    ind_[static_cast<size_t>(k - 1)] = p->parent()->childIndex(p);
    onTap(*p, "pieceTap", [this, k] { tap(k); });
    HitTest::readAhead(*p);
    if (rt::Node* m = marker(k)) HitTest::readAhead(*m);
  }
}

void TileSwapBoard::tap(int k) {
  if (completed_ || swapping_) return;
  owner<room::Room>().playSound("fix");
  bool& selected = selected_[static_cast<size_t>(k - 1)];
  if (selected || count_ >= 2) return;  // a selection cannot be cancelled
  ++count_;
  selected = true;
  rt::Node* p = piece(k);
  p->setGlow(kSelectionGlow);
  p->parent()->bringToFront(p);
  if (count_ == 1) {
    first_ = k;
    return;
  }
  second_ = k;
  swapping_ = true;
  rt::Node* a = piece(first_);
  // Each piece goes to the other's present place, read before either tween moves them: tap one at
  // x 10, then one at x 50, and firstX_ is 50, secondX_ 10.
  firstX_ = p->x();
  firstY_ = p->y();
  secondX_ = a->x();
  secondY_ = a->y();
  runtime().tweens().to(*a, kSwapSeconds, {.x = firstX_, .y = firstY_});
  runtime().tweens().to(*p, kSwapSeconds, {.x = secondX_, .y = secondY_});
  runtime().timers().setTimeout(kSwapEndMs, [this] { endSwap(); }, guard());
}

void TileSwapBoard::endSwap() {
  swapping_ = false;
  rt::Node* a = piece(first_);
  rt::Node* b = piece(second_);
  // The tweens have run their 0.5 s; a loop turn may fire this delay before it
  // moves them the last bit, so they are put where they were going.
  runtime().tweens().killTweensOf(*a);
  runtime().tweens().killTweensOf(*b);
  a->setPosition(firstX_, firstY_);
  b->setPosition(secondX_, secondY_);
  a->setGlow(std::nullopt);
  b->setGlow(std::nullopt);
  int lo = first_, hi = second_;
  // Both pieces were brought to the front, so the lower index goes in first. With indices 3 and 7,
  // placing 7 first and 3 after it would push the former up to 8.
  if (ind_[static_cast<size_t>(lo - 1)] > ind_[static_cast<size_t>(hi - 1)]) std::swap(lo, hi);
  piece(lo)->parent()->setChildIndex(piece(lo), ind_[static_cast<size_t>(lo - 1)]);
  piece(hi)->parent()->setChildIndex(piece(hi), ind_[static_cast<size_t>(hi - 1)]);
  count_ = 0;
  // Cleared before first_ and second_ become 0, which would give the index -1.
  selected_[static_cast<size_t>(first_ - 1)] = selected_[static_cast<size_t>(second_ - 1)] = false;
  first_ = second_ = 0;
  orderTest();
}

// A missing piece or marker counts as not home, so the board then cannot complete.
int TileSwapBoard::piecesHome() const {
  int home = 0;
  for (int k = 1; k <= kSwapPieces; ++k) {
    rt::Node* p = piece(k);
    rt::Node* m = marker(k);
    if (p && m && HitTest::complexHitTestObject(*p, *m, 1)) ++home;
  }
  return home;
}

void TileSwapBoard::orderTest() {
  if (piecesHome() < kSwapPieces) return;
  completed_ = true;
  room::store().Check7 = true;
  for (int k = 1; k <= kSwapPieces; ++k)
    if (rt::Node* p = piece(k)) offTap(*p, "pieceTap");
  // The outer host's box replaces the whole stage: nothing may follow.
  if (rt::Clip* outer = ancestorClip(clip(), 3)) outer->gotoAndStop(2);
}

void bindTileSwap(rt::Behaviours& b) {
  b.bind<StageHost>(std::string(StageHost::kClass));
  b.bind<TileSwapBoard>(std::string(TileSwapBoard::kClass));
}

}  // namespace puzzles
