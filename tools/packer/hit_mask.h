#pragma once
// The coarse alpha mask that touch hit tests use: one cell per design unit.

#include <cstdint>
#include <vector>

#include "image.h"

namespace pack {

// A cell counts as solid when any pixel under it is more opaque than this, so a
// soft edge still takes a touch but a faint shadow does not.
inline constexpr uint8_t kMaskAlphaThreshold = 16;

struct HitMask {
  int width = 0, height = 0;  // cells: the bounds rounded up to whole units
  std::vector<uint8_t> cells;  // row by row, 0 or 1
};

// `picture` is the 1x rasterization of bounds `boundsW` x `boundsH` design units.
HitMask buildHitMask(const Image& picture, double boundsW, double boundsH);

}  // namespace pack
