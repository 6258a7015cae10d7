/*
 * Reduces a picture's alpha to a grid of solid and empty cells. Each cell is mapped to a span of
 * pixels on both axes, and the scan of that block stops at the first pixel above the threshold.
 */
#include "hit_mask.h"

#include <algorithm>
#include <cmath>

namespace pack {
namespace {

// Pixels [first, last) under cell `i` along one axis.
std::pair<int, int> pixelSpan(int i, double pixelsPerUnit, int pixels) {
  // Rounding outward lets neighbours share a pixel: at 1.5 pixels per unit, cell 0 covers [0, 2)
  // and cell 1 covers [1, 3).
  int first = static_cast<int>(std::floor(i * pixelsPerUnit));
  int last = static_cast<int>(std::ceil((i + 1) * pixelsPerUnit));
  // Keeps the span inside the picture and at least one pixel long, provided `pixels` is at least
  // 1.
  first = std::clamp(first, 0, pixels - 1);
  last = std::clamp(last, first + 1, pixels);
  return {first, last};
}

}  // namespace

HitMask buildHitMask(const Image& picture, double boundsW, double boundsH) {
  HitMask m;
  m.width = std::max(1, static_cast<int>(std::ceil(boundsW)));
  m.height = std::max(1, static_cast<int>(std::ceil(boundsH)));
  m.cells.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height), 0);
  const double sx = picture.width / boundsW, sy = picture.height / boundsH;
  for (int cy = 0; cy < m.height; ++cy) {
    auto [y0, y1] = pixelSpan(cy, sy, picture.height);
    for (int cx = 0; cx < m.width; ++cx) {
      auto [x0, x1] = pixelSpan(cx, sx, picture.width);
      bool solid = false;
      for (int y = y0; y < y1 && !solid; ++y)
        for (int x = x0; x < x1 && !solid; ++x) solid = picture.alpha(x, y) > kMaskAlphaThreshold;
      m.cells[static_cast<size_t>(cy) * static_cast<size_t>(m.width) + static_cast<size_t>(cx)] = solid ? 1 : 0;
    }
  }
  return m;
}

}  // namespace pack
