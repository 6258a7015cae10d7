#pragma once
// The hit mask as the atlas index stores it: run lengths over the cells in row
// order, alternating empty and solid and starting with empty (a mask that starts
// solid begins with a run of 0). Shared by the packer and the loader so the two
// cannot drift apart.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// The runs as one string of decimal counts between commas ("0,12,3"): one
// token for a JSON reader instead of a number each, which is most of the
// index and most of its reading time.
inline std::string toText(const std::vector<uint32_t>& runs) {
  std::string out;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(runs[i]);
  }
  return out;
}

// Nothing when the text is not counts between commas.
inline std::optional<std::vector<uint32_t>> fromText(std::string_view text) {
  std::vector<uint32_t> runs;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    uint32_t v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc() || next == p) return std::nullopt;
    runs.push_back(v);
    p = next;
    if (p < end && *p++ != ',') return std::nullopt;
    if (p == end && text.back() == ',') return std::nullopt;
  }
  return runs;
}

// The runs as bytes, each count in groups of 7 bits, the lowest first, every
// group but a count's last with its high bit set (LEB128): the masks file the
// packer writes beside the index, which keeps the index small and is read
// without a JSON reader's pass over every digit.
inline void appendBytes(std::string& out, const std::vector<uint32_t>& runs) {
  for (uint32_t v : runs) {
    for (; v >= 0x80; v >>= 7) out += static_cast<char>((v & 0x7f) | 0x80);
    out += static_cast<char>(v);
  }
}

// Nothing when the bytes end inside a count or a count does not fit 32 bits.
inline std::optional<std::vector<uint32_t>> fromBytes(std::string_view bytes) {
  std::vector<uint32_t> runs;
  uint64_t v = 0;
  int shift = 0;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (shift > 28) return std::nullopt;
    v |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (b & 0x80) {
      shift += 7;
      continue;
    }
    if (v > UINT32_MAX) return std::nullopt;
    runs.push_back(static_cast<uint32_t>(v));
    v = 0;
    shift = 0;
  }
  if (shift != 0) return std::nullopt;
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
