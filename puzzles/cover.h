#pragma once
// The movable cover: one tap moves it aside and uncovers what lies behind it.
// The same cover stands in two places, which share the store's `Move1`; the
// one in "f11" holds input while it moves, the second picture does not.

#include <string_view>
#include <vector>

#include "core/behaviour.h"

namespace puzzles {

struct CoverRow {
  std::string_view cls;
  bool locks;  // holds the input lock while it moves (frames 2 to 11)
};
const std::vector<CoverRow>& covers();

// Frames of the cover: 1 in place with its tap target `mve1`, 2 to 11 moving,
// 12 ("end") moved aside, which sends its parent (`mDoor`, or the second
// picture's host) to frame 2.
inline constexpr int kCoverMoved = 12;

class Cover : public rt::Behaviour {
 public:
  explicit Cover(const CoverRow& row) : row_(row) {}
  void attached() override;

 private:
  const CoverRow& row_;
};

void bindCovers(rt::Behaviours& b);

}  // namespace puzzles
