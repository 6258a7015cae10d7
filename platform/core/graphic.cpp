#include "graphic.h"

#include <cmath>

namespace rt {

bool Graphic::hits(Point local) const {
  if (!bounds.contains(local)) return false;
  if (mask.empty()) return true;
  // One cell per design unit, counted from the bounds' top-left corner.
  const int cx = static_cast<int>(std::floor(local.x - bounds.x));
  const int cy = static_cast<int>(std::floor(local.y - bounds.y));
  if (cx < 0 || cy < 0 || cx >= maskW || cy >= maskH) return false;
  const size_t i = static_cast<size_t>(cy) * static_cast<size_t>(maskW) + static_cast<size_t>(cx);
  return i / 8 < mask.size() && (mask[i / 8] >> (i % 8) & 1) != 0;
}

void Graphic::setMask(int w, int h, const std::vector<uint8_t>& cells) {
  maskW = w;
  maskH = h;
  mask.assign((cells.size() + 7) / 8, 0);
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i]) mask[i / 8] = static_cast<uint8_t>(mask[i / 8] | 1u << (i % 8));
}

}  // namespace rt
