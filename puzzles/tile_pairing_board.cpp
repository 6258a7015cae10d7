/*
 * Lets the player exchange the faces of two tiles until all five pairs of places match. tap
 * collects two selections, exchange animates them, and tweenEnd puts the tiles back and swaps
 * their frames before evaluate relights the pairs and may call solved. Tiles never change places
 * for good, so a tile number always names a place and the current frame is its face. The
 * selection, the saved starts and the tween count are shared by these steps, so the mouse is off
 * while tiles fly.
 */
#include "tile_pairing_board.h"

#include <algorithm>
#include <string>

#include "core/runtime.h"
#include "room/my_var.h"
#include "room/room.h"

namespace puzzles {

namespace {

// Places one and three share this list, so the board has several solutions. One is 9-6 on one, 1-5
// on two, 3-10 on three, 7-2 on four and 4-8 on five, which uses each face once.
constexpr FacePair kOuterFaces[] = {{9, 6}, {9, 2}, {3, 10}, {5, 10}, {1, 8}};
constexpr FacePair kSecondFaces[] = {{1, 5}, {1, 3}};
constexpr FacePair kRightFaces[] = {{7, 6}, {7, 2}, {4, 8}};

// A row's index is also its index in flags_, so the number of rows must match that array's size of
// 5.
constexpr PlacePair kPairs[] = {
    {"one", 10, 1, kOuterFaces},  {"two", 2, 3, kSecondFaces}, {"three", 4, 5, kOuterFaces},
    {"four", 6, 7, kRightFaces}, {"five", 8, 9, kRightFaces},
};

constexpr double kExchangeSeconds = 0.7;
constexpr double kSolvedDelayMs = 600;
const rt::GlowFilter kSelectionGlow{.color = 0xFFFFFF, .alpha = 1, .blurX = 15, .blurY = 15, .strength = 2, .quality = 1};

}  // namespace

std::span<const PlacePair> placePairs() { return kPairs; }

bool belongTogether(const PlacePair& pair, int faceA, int faceB) {
  return std::any_of(pair.belong.begin(), pair.belong.end(), [&](const FacePair& f) {
    return (f.a == faceA && f.b == faceB) || (f.a == faceB && f.b == faceA);
  });
}

bool allPairsBelong(const std::array<int, kPairTiles>& faces) {
  return std::all_of(std::begin(kPairs), std::end(kPairs), [&](const PlacePair& p) {
    return belongTogether(p, faces[static_cast<size_t>(p.first - 1)], faces[static_cast<size_t>(p.second - 1)]);
  });
}

void PairingHost::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().Check5) clip().gotoAndStop(2);
  });
}

void TilePairingBoard::attached() {
  frame(1, [this] { setUp(); });
}

rt::Clip* TilePairingBoard::tile(int n) const { return clipAt("d" + std::to_string(n)); }

// Gives 0 for a missing tile. No face pair contains 0, so such a pair of places never matches.
int TilePairingBoard::face(int n) const {
  rt::Clip* t = tile(n);
  return t ? t->currentFrame() : 0;
}

void TilePairingBoard::light(int n, int frame) const {
  if (rt::Clip* t = tile(n))
    if (rt::Clip* a = t->clipChild("a")) a->gotoAndStop(frame);
}

void TilePairingBoard::unglow(int n) const {
  if (rt::Clip* t = tile(n)) t->setGlow(std::nullopt);
}

void TilePairingBoard::setUp() {
  clip().stop();
  first_ = second_ = 0;
  flags_.fill(false);
  evaluate();  // on the faces as they stand: it only puts the lights out
  if (room::store().Check5) return;
  for (int n = 1; n <= kPairTiles; ++n) {
    rt::Clip* t = tile(n);
    if (!t) continue;
    t->gotoAndStop(kStartFaces[static_cast<size_t>(n - 1)]);
    onTap(*t, "tileTap", [this, n] { tap(n); });
    // Recorded before any tap can happen, because tap brings tiles to the front and tweenEnd needs
    // the original order.
    ind_[static_cast<size_t>(n - 1)] = clip().childIndex(t);
  }
}

void TilePairingBoard::tap(int n) {
  owner<room::Room>().playSound("fix");
  rt::Clip* t = tile(n);
  light(n, 1);
  clip().bringToFront(t);
  if (!first_)
    select(first_ = n);
  else if (!second_)
    select(second_ = n);
  // After a first tap on tile 4 the values are 4 and 0, so nothing happens yet. A second tap on 4
  // makes them equal and cancels; a tap on 7 gives 4 and 7 and starts the exchange.
  if (first_ == second_) {  // the same tile again: the selection is cancelled
    unglow(n);
    first_ = second_ = 0;
    return;
  }
  if (first_ && second_) exchange();
}

void TilePairingBoard::select(int n) {
  tile(n)->setGlow(kSelectionGlow);
  // Old results are dropped here, so the flags evaluate finds all set come from a single
  // evaluation after the exchange.
  flags_.fill(false);
}

void TilePairingBoard::exchange() {
  // Both starts are saved before either tween begins, since each tile flies to the other's start.
  auto remember = [this](int n) {
    rt::Clip* t = tile(n);
    return Start{t->x(), t->y(), t->rotation(), t->currentFrame()};
  };
  from1_ = remember(first_);
  from2_ = remember(second_);
  tweensDone_ = 0;
  // A tap during the flight could change the selection that tweenEnd still reads, so the whole
  // board ignores the mouse.
  clip().setMouseEnabled(false);
  clip().setMouseChildren(false);
  auto& tweens = runtime().tweens();
  tweens.to(*tile(first_), kExchangeSeconds, {.x = from2_.x, .y = from2_.y, .rotation = from2_.rotation},
            [this] { tweenEnd(); });
  tweens.to(*tile(second_), kExchangeSeconds, {.x = from1_.x, .y = from1_.y, .rotation = from1_.rotation},
            [this] { tweenEnd(); });
}

void TilePairingBoard::tweenEnd() {
  // Both tweens report here, and only the second report goes on, when neither tile is moving any
  // more.
  if (++tweensDone_ < 2) return;
  rt::Clip* t1 = tile(first_);
  rt::Clip* t2 = tile(second_);
  // With tile 2 on face 2 and tile 5 on face 5, each returns to its own place, then tile 2 shows
  // face 5 and tile 5 face 2. The eye sees two tiles that changed places.
  t1->setPosition(from1_.x, from1_.y);
  t1->setRotation(from1_.rotation);
  t2->setPosition(from2_.x, from2_.y);
  t2->setRotation(from2_.rotation);
  t1->gotoAndStop(from2_.face);
  t2->gotoAndStop(from1_.face);
  unglow(first_);
  unglow(second_);
  // Back to their places in the display order, the lower place first so that
  // the second move does not shift the first.
  int lo = first_, hi = second_;
  if (ind_[static_cast<size_t>(lo - 1)] > ind_[static_cast<size_t>(hi - 1)]) std::swap(lo, hi);
  clip().setChildIndex(tile(lo), ind_[static_cast<size_t>(lo - 1)]);
  clip().setChildIndex(tile(hi), ind_[static_cast<size_t>(hi - 1)]);
  first_ = second_ = 0;
  clip().setMouseEnabled(true);
  clip().setMouseChildren(true);
  // Comes last because it may call solved, which locks the room's input; the selection and the
  // board's mouse must be settled by then.
  evaluate();
}

void TilePairingBoard::evaluate() {
  for (size_t i = 0; i < std::size(kPairs); ++i) {
    const PlacePair& p = kPairs[i];
    bool together = belongTogether(p, face(p.first), face(p.second));
    light(p.first, together ? 2 : 1);
    light(p.second, together ? 2 : 1);
    if (together) flags_[i] = true;  // only a new selection clears a flag
  }
  if (std::all_of(flags_.begin(), flags_.end(), [](bool f) { return f; })) solved();
}

void TilePairingBoard::solved() {
  room::Room& room = owner<room::Room>();
  // Stored before the delay, so a visit that begins earlier already gets the host's frame 2.
  room::store().Check5 = true;
  room.playSound("correct");
  for (int n = 1; n <= kPairTiles; ++n) {
    light(n, 2);
    if (rt::Clip* t = tile(n)) offTap(*t, "tileTap");
  }
  room.DisabledFunc();
  runtime().timers().setTimeout(
      kSolvedDelayMs,
      [this, &room] {
        room.EnabledFunc();
        // The host's solved frame replaces the board: nothing may follow this.
        if (rt::Clip* host = clip().parent() ? clip().parent()->asClip() : nullptr) host->gotoAndStop(2);
      },
      guard());
}

// Host and board are bound apart: the host skips the board on later visits, and the board sends
// the host on when it is solved.
void bindTilePairing(rt::Behaviours& b) {
  b.bind<PairingHost>(std::string(PairingHost::kClass));
  b.bind<TilePairingBoard>(std::string(TilePairingBoard::kClass));
}

}  // namespace puzzles
