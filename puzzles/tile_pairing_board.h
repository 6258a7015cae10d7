#pragma once
// The tile pairing board of close-up "f31" and its host. Ten tiles `d1`-`d10`
// stand as five fixed pairs of places; each shows one of ten faces (its frame).
// Tapping two tiles exchanges their faces: the two fly to each other's places,
// and when they land they are back where they were with their faces swapped.
// A pair lights up while its two faces belong together; all five lit at once
// solve the board (`Check5`), and 600 ms later the host shows its solved frame
// with the box of the second colour paper.

#include <array>
#include <span>
#include <string_view>

#include "core/behaviour.h"

namespace puzzles {

inline constexpr int kPairTiles = 10;

// Two faces that belong together, in either order.
struct FacePair {
  int a, b;
};

// A pair of places and the faces that belong together there.
struct PlacePair {
  std::string_view name;  // one to five
  int first, second;      // tile numbers
  std::span<const FacePair> belong;
};

// The five pairs, in the order they are evaluated.
std::span<const PlacePair> placePairs();
// Faces `d1` to `d10` show each time the board is shown unsolved.
inline constexpr std::array<int, kPairTiles> kStartFaces = {1, 2, 3, 4, 5, 6, 9, 8, 7, 10};

bool belongTogether(const PlacePair& pair, int faceA, int faceB);
// Whether faces (of d1 to d10) make every pair belong together.
bool allPairsBelong(const std::array<int, kPairTiles>& faces);

// Symbol239_679: frame 1 holds the board, frame 2 the solved state.
class PairingHost : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol239_679";
  void attached() override;
};

// Symbol40copy4_680: the board.
class TilePairingBoard : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol40copy4_680";
  void attached() override;

  // The face tile n (1 to 10) shows.
  int face(int n) const;
  // Whether pair i (0 to 4) is lit after the last evaluation.
  bool pairFlag(int i) const { return flags_[static_cast<size_t>(i)]; }

 private:
  struct Start {
    double x = 0, y = 0, rotation = 0;
    int face = 1;
  };

  void setUp();
  void tap(int n);
  void select(int n);
  void exchange();
  void tweenEnd();
  void evaluate();
  void solved();
  rt::Clip* tile(int n) const;
  void light(int n, int frame) const;
  void unglow(int n) const;

  int first_ = 0, second_ = 0;  // selected tiles, 0 for none
  std::array<bool, 5> flags_{};
  Start from1_, from2_;
  int tweensDone_ = 0;
  std::array<int, kPairTiles> ind_{};  // each tile's place in the board's display order
};

void bindTilePairing(rt::Behaviours& b);

}  // namespace puzzles
