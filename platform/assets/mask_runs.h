#pragma once
// The hit mask as the atlas index stores it: run lengths over the cells in row
// order, alternating empty and solid and starting with empty (a mask that starts
// solid begins with a run of 0). Shared by the packer and the loader so the two
// cannot drift apart.

#include <cstdint>
#include <optional>
#include <vector>

namespace rt::mask_runs {

inline std::vector<uint32_t> encode(const std::vector<uint8_t>& cells) {
  std::vector<uint32_t> runs;
  uint8_t current = 0;
  uint32_t count = 0;
  for (uint8_t c : cells) {
    uint8_t v = c ? 1 : 0;
    if (v != current) {
      runs.push_back(count);
      current = v;
      count = 0;
    }
    ++count;
  }
  runs.push_back(count);
  return runs;
}

// Cells of 0 and 1; nothing when the runs do not cover exactly `cellCount` cells.
inline std::optional<std::vector<uint8_t>> decode(const std::vector<uint32_t>& runs, size_t cellCount) {
  std::vector<uint8_t> cells;
  cells.reserve(cellCount);
  uint8_t value = 0;
  for (uint32_t run : runs) {
    if (run > cellCount - cells.size()) return std::nullopt;
    cells.insert(cells.end(), run, value);
    value ^= 1;
  }
  if (cells.size() != cellCount) return std::nullopt;
  return cells;
}

}  // namespace rt::mask_runs
