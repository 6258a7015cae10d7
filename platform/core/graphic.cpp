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
  return i < mask.size() && mask[i] != 0;
}

}  // namespace rt
