#include "graphic.h"

#include <cmath>

namespace rt {

bool Graphic::hits(Point p) const {
  if (!bounds.contains(p)) return false;
  if (mask.empty() || maskW <= 0 || maskH <= 0) return true;
  int cx = static_cast<int>(std::floor((p.x - bounds.x) * maskW / bounds.width));
  int cy = static_cast<int>(std::floor((p.y - bounds.y) * maskH / bounds.height));
  if (cx < 0 || cy < 0 || cx >= maskW || cy >= maskH) return false;
  return mask[static_cast<size_t>(cy) * static_cast<size_t>(maskW) + static_cast<size_t>(cx)] != 0;
}

}  // namespace rt
