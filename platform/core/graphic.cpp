#include "graphic.h"

#include <algorithm>
#include <cmath>

namespace rt {

bool Graphic::hits(Point local) const {
  if (!bounds.contains(local)) return false;
  if (mask.empty()) return true;
  // One cell per design unit, counted from the bounds' top-left corner.
  const int cx = static_cast<int>(std::floor(local.x - bounds.x));
  const int cy = static_cast<int>(std::floor(local.y - bounds.y));
  if (cx < 0 || cy < 0 || cx >= maskW || cy >= maskH) return false;
  const auto i = static_cast<uint64_t>(cy) * static_cast<uint64_t>(maskW) + static_cast<uint64_t>(cx);
  // The run holding cell i is the first that ends past it; odd runs are solid.
  auto run = std::upper_bound(mask.begin(), mask.end(), i, [](uint64_t c, uint32_t end) { return c < end; });
  return run != mask.end() && (run - mask.begin()) % 2 == 1;
}

}  // namespace rt
