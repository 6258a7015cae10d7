#pragma once
// Close-up "f33": the colour-wheel lock, then the tile swap board, then the box
// with the first picture piece, one after the other in the same place.
//
// The outer host (no code) shows the stage host on frame 1 and the box on frame
// 2. The stage host shows the lock on frame 1 and, once the lock is open
// (`Check6`), the swap board on frame 2. On the board the player taps two of
// the twelve pieces `m1`-`m12` to swap their places; once every piece covers
// the marker `ss` of its own slot (`n1`-`n12`) in a pixel-exact test, the board
// is done (`Check7`) and the outer host shows the box, which opens by itself.

#include <array>
#include <string_view>

#include "core/behaviour.h"

namespace puzzles {

inline constexpr int kSwapPieces = 12;

// Symbol175_719: the stage host.
class StageHost : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol175_719";
  void attached() override;
};

// Symbol20copy_729: the tile swap board.
class TileSwapBoard : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol20copy_729";
  void attached() override;

  // How many pieces lie on their own slot's marker.
  int piecesHome() const;
  bool completed() const { return completed_; }

 private:
  void setUp();
  void tap(int k);
  void endSwap();
  void orderTest();
  rt::Node* piece(int k) const;
  rt::Node* marker(int k) const;

  std::array<bool, kSwapPieces> selected_{};
  std::array<int, kSwapPieces> ind_{};  // each piece's place in its parent's display order
  int count_ = 0;                       // pieces selected, 0 to 2
  int first_ = 0, second_ = 0;          // the selected pieces, 0 for none
  double firstX_ = 0, firstY_ = 0, secondX_ = 0, secondY_ = 0;  // where the swap takes them
  bool swapping_ = false;
  bool completed_ = false;
};

void bindTileSwap(rt::Behaviours& b);

}  // namespace puzzles
