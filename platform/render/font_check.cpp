/*
 * Follows a TrueType file's offsets and counts the way the rasterizer will, and reports the first
 * one that leads outside its bounds or names a glyph the font does not have. The tables are
 * located first, then the loca format and glyph count are settled, and only then are outlines,
 * character map, kern pairs and GPOS walked, since those walks depend on both. A failed check
 * throws Bad from however deep it is, and checkTrueType turns that into the text it returns. An
 * empty text means that no check failed.
 */
#include "font_check.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace rt {

namespace {

// A failed check carries its reason out of the walk.
struct Bad {
  std::string why;
};

// Pads to four digits and lets longer values run on: 0x41 gives U+0041, 0x1F600 gives U+1F600.
std::string hex4(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "U+%04X", v);
  return b;
}

// Reads that refuse to leave [0, size).
struct Bytes {
  const uint8_t* d;
  size_t size;
  void need(uint64_t at, uint64_t len, const char* what) const {
    // Compares by subtraction because at + len could wrap. Testing at first keeps size - at from
    // going below zero. With size 100, a read of 4 bytes at 96 passes and one of 5 fails.
    if (at > size || len > size - at) throw Bad{std::string(what) + " lies outside the file"};
  }
  uint8_t u8(uint64_t at, const char* what) const {
    need(at, 1, what);
    return d[at];
  }
  uint16_t u16(uint64_t at, const char* what) const {
    need(at, 2, what);
    return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
  }
  int16_t s16(uint64_t at, const char* what) const { return static_cast<int16_t>(u16(at, what)); }
  uint32_t u32(uint64_t at, const char* what) const {
    need(at, 4, what);
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | uint32_t{d[at + 3]};
  }
};

struct Table {
  uint32_t at = 0, len = 0;
  // Offset 0 stands for a table that was not found, which is why find() refuses a record that
  // really gives 0.
  bool present() const { return at != 0; }
};

struct Font {
  Bytes b;
  Table cmap, head, hhea, hmtx, maxp, loca, glyf, kern, gpos;
  uint32_t numGlyphs = 0;
  int locFormat = 0;
  // Per glyph: 0 not yet checked, -1 being checked, else how deep its parts nest.
  mutable std::vector<int> depth;

  // Takes the first record with the tag and does not count on the directory being sorted. A
  // missing table comes back as an empty Table, and the caller decides whether that matters.
  Table find(size_t start, const char* tag) const {
    const uint16_t n = b.u16(start + 4, "the table directory");
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t rec = start + 12 + 16ull * i;
      // Covers the whole record, so the tag bytes can be compared directly below.
      b.need(rec, 16, "the table directory");
      if (b.d[rec] == tag[0] && b.d[rec + 1] == tag[1] && b.d[rec + 2] == tag[2] && b.d[rec + 3] == tag[3]) {
        Table t{b.u32(rec + 8, "a table record"), b.u32(rec + 12, "a table record")};
        // With the whole table known to lie in the file, later reads that stay within len are in
        // bounds.
        b.need(t.at, t.len, (std::string("the table ") + tag).c_str());
        if (t.at == 0) throw Bad{std::string("the table ") + tag + " starts at 0"};
        return t;
      }
    }
    return {};
  }

  // The glyph's bytes, as the rasterizer finds them through loca.
  std::pair<uint64_t, uint64_t> glyphRange(uint32_t g) const {
    // A glyph ends where the next one starts, so loca holds one entry more than there are glyphs.
    // The short format stores half offsets: entries 50 and 80 mean bytes 100 to 160 of glyf. Two
    // equal entries mean an empty glyph.
    uint64_t g1, g2;
    if (locFormat == 0) {
      g1 = uint64_t{b.u16(loca.at + g * 2ull, "loca")} * 2;
      g2 = uint64_t{b.u16(loca.at + g * 2ull + 2, "loca")} * 2;
    } else {
      g1 = b.u32(loca.at + g * 4ull, "loca");
      g2 = b.u32(loca.at + g * 4ull + 4, "loca");
    }
    if (g2 < g1 || g2 > glyf.len)
      throw Bad{"loca puts glyph " + std::to_string(g) + " outside the glyf table"};
    return {glyf.at + g1, glyf.at + g2};
  }

  // The glyph does not state the size of its coordinates, so the flags are walked to add it up.
  // The limit is the glyph's own end, which glyphRange has already placed inside the file; that
  // allows the direct reads of b.d after inside().
  void checkSimpleGlyph(uint32_t g, uint64_t at, uint64_t end, int contours) const {
    const std::string name = "glyph " + std::to_string(g);
    auto inside = [&](uint64_t p, uint64_t len) {
      if (p + len > end) throw Bad{name + " reads past its own bytes"};
    };
    // The fixed part is a 10-byte header, 2 bytes per contour and the 2-byte instruction length,
    // so 16 bytes for two contours.
    inside(at, 10 + 2ull * contours + 2);
    int prev = -1;
    for (int c = 0; c < contours; ++c) {
      const int e = b.u16(at + 10 + 2ull * c, name.c_str());
      // Each contour gives the index of its last point. They must rise strictly, because the last
      // one plus 1 is taken as the number of points. Starting from -1 lets the first contour end
      // at point 0.
      if (e <= prev) throw Bad{name + ": its contours do not end in order"};
      prev = e;
    }
    const uint64_t points = static_cast<uint64_t>(prev) + 1;
    const uint16_t ins = b.u16(at + 10 + 2ull * contours, name.c_str());
    uint64_t p = at + 10 + 2ull * contours + 2 + ins;
    inside(p, 0);
    // Flags, each perhaps repeated; then the coordinates they size.
    uint64_t xs = 0, ys = 0;
    for (uint64_t n = 0; n < points;) {
      inside(p, 1);
      const uint8_t flag = b.d[p++];
      uint64_t times = 1;
      // Bit 8 says that the next byte counts further points with the same flag: a 3 there makes
      // four points in all.
      if (flag & 8) {
        inside(p, 1);
        times += b.d[p++];
      }
      // Bit 2 makes x one byte long. Without it, bit 16 means x is unchanged and takes no bytes,
      // and otherwise it takes two. Bits 4 and 32 do the same for y.
      const uint64_t x = (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
      const uint64_t y = (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
      xs += x * times;
      ys += y * times;
      // A repeat that runs past the last point is counted in full, so the sums are never smaller
      // than what the points take up.
      n += times;
    }
    inside(p, xs + ys);
  }

  // How deep the glyph's parts nest (1 for a plain glyph); the rasterizer
  // follows them by recursion, so a glyph made of itself, or nested deeper
  // than any real font, is refused.
  int checkGlyph(uint32_t g) const {
    constexpr int kDeepest = 8;
    // Meeting -1 means that the walk has come back to a glyph whose parts are still being
    // followed. A finished depth is reused, so a part shared by many glyphs is walked once.
    if (depth[g] == -1) throw Bad{"glyph " + std::to_string(g) + " is made of itself"};
    if (depth[g] > 0) return depth[g];
    depth[g] = -1;
    auto [at, end] = glyphRange(g);
    int deepest = 1;
    // An empty glyph such as a space has no header to read and counts as depth 1.
    if (at != end) {
      if (end - at < 10) throw Bad{"glyph " + std::to_string(g) + " is too short for its header"};
      // The sign picks the kind: positive for an outline of its own, negative for a composite.
      // Zero has nothing further to check.
      const int contours = b.s16(at, "a glyph");
      if (contours > 0) checkSimpleGlyph(g, at, end, contours);
      if (contours < 0) deepest = 1 + checkParts(g, at, end);
    }
    // A composite of plain glyphs has depth 2; depth 8 is still accepted and 9 is not.
    if (deepest > kDeepest) throw Bad{"glyph " + std::to_string(g) + " nests its parts too deep"};
    depth[g] = deepest;
    return deepest;
  }

  // Returns the greatest depth among the parts, to which checkGlyph adds 1 for the composite
  // itself.
  int checkParts(uint32_t g, uint64_t at, uint64_t end) const {
    int deepest = 0;
    // A composite: its parts, each placed by x/y offsets (the only kind the rasterizer reads).
    uint64_t p = at + 10;
    for (bool more = true; more;) {
      if (p + 4 > end) throw Bad{"glyph " + std::to_string(g) + " reads past its own bytes"};
      const uint16_t flags = b.u16(p, "a glyph part");
      const uint16_t part = b.u16(p + 2, "a glyph part");
      p += 4;
      if (!(flags & 2)) throw Bad{"glyph " + std::to_string(g) + " places a part by point numbers, which is not read"};
      // Bit 1 makes the two offsets 16-bit instead of single bytes. One scale (8), two scales (64)
      // or a 2x2 matrix (128) may follow, at 2 bytes a number. Flags 1, 2 and 8 together make a
      // part of 4 + 4 + 2 = 10 bytes.
      p += (flags & 1) ? 4 : 2;
      if (flags & 8) p += 2;
      else if (flags & 64) p += 4;
      else if (flags & 128) p += 8;
      if (p > end) throw Bad{"glyph " + std::to_string(g) + " reads past its own bytes"};
      if (part >= numGlyphs)
        throw Bad{"glyph " + std::to_string(g) + " is made of glyph " + std::to_string(part) + ", past the font's " +
                  std::to_string(numGlyphs) + " glyphs"};
      // Must come after the range check, because the part number indexes depth.
      deepest = std::max(deepest, checkGlyph(part));
      more = flags & 32;
    }
    return deepest;
  }

  void glyphInRange(uint32_t glyph, uint32_t cp) const {
    if (glyph >= numGlyphs)
      throw Bad{"the cmap maps " + hex4(cp) + " to glyph " + std::to_string(glyph) + ", past the font's " +
                std::to_string(numGlyphs) + " glyphs"};
  }

  // The character map the rasterizer picks (the last Unicode one), read for
  // every character it can be asked for, exactly as it reads it.
  void checkCmap() const {
    const uint16_t n = b.u16(cmap.at + 2, "the cmap");
    uint64_t map = 0;
    // There is no break on a match, so a later Unicode record replaces an earlier one.
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t rec = cmap.at + 4 + 8ull * i;
      const uint16_t platform = b.u16(rec, "a cmap record"), encoding = b.u16(rec + 2, "a cmap record");
      if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) map = cmap.at + b.u32(rec + 4, "a cmap record");
    }
    // 0 can stand for none, since a map lies at or after cmap.at, which find() guarantees is not
    // 0.
    if (map == 0) throw Bad{"the cmap has no Unicode map"};
    const uint16_t format = b.u16(map, "the cmap's map");
    if (format == 0) {
      const uint16_t bytes = b.u16(map + 2, "the cmap's map");
      // The stated length includes the 6 bytes before the glyph array, so 262 leaves 256 to check.
      if (bytes > 6) b.need(map + 6, bytes - 6u, "the cmap's map");
    } else if (format == 6) {
      const uint16_t first = b.u16(map + 6, "the cmap's map"), count = b.u16(map + 8, "the cmap's map");
      for (uint32_t i = 0; i < count; ++i) glyphInRange(b.u16(map + 10 + 2ull * i, "the cmap's map"), first + i);
    } else if (format == 4) {
      // The file stores the segment count and search values doubled, as byte sizes; halving turns
      // them into numbers of entries.
      const uint16_t segcount = b.u16(map + 6, "the cmap's map") >> 1;
      const uint16_t searchRange0 = b.u16(map + 8, "the cmap's map") >> 1;
      const uint16_t entrySelector0 = b.u16(map + 10, "the cmap's map");
      const uint16_t rangeShift = b.u16(map + 12, "the cmap's map") >> 1;
      const uint64_t endCount = map + 14;
      // The rasterizer's own search, for every code point. The search takes
      // the same path, and so finds the same segment, for a run of code
      // points up to the first one at which one of its comparisons turns:
      // each run is searched once, by its first code point.
      for (uint32_t cp = 0; cp <= 0xFFFF;) {
        // Lowered by each comparison that a larger code point would turn; those already passed
        // stay passed as cp grows. With segment ends 0x7E, 0xFF, 0x17F and 0xFFFF and a range
        // shift of 0, the first runs are 0 to 0x7D, 0x7E alone, and 0x7F to 0xFF.
        uint32_t until = 0x10000;  // where this code point's path through the search ends
        uint64_t search = endCount;
        const uint16_t shiftAt = b.u16(search + rangeShift * 2ull, "the cmap's search");
        if (cp >= shiftAt)
          search += rangeShift * 2ull;
        else
          until = shiftAt;
        // From here search stands one entry before the part still to be looked at, and the
        // matching += 2 after the loop moves it to the segment found. In between it can lie just
        // before endCount, but it is not read there.
        search -= 2;
        uint16_t range = searchRange0;
        for (uint16_t sel = entrySelector0; sel; --sel) {
          range >>= 1;
          const uint16_t end = b.u16(search + range * 2ull, "the cmap's search");
          if (cp > end)
            search += range * 2ull;
          else
            until = std::min<uint32_t>(until, end + 1u);
        }
        search += 2;
        const uint64_t item = (search - endCount) >> 1;
        const uint16_t start = b.u16(map + 14 + segcount * 2ull + 2 + 2 * item, "the cmap's segments");
        const uint16_t last = b.u16(endCount + 2 * item, "the cmap's segments");
        // Read only once a code point falls inside the segment, as in a lookup, so an offset that
        // nothing reaches cannot fail the font.
        std::optional<uint16_t> offset;
        // until is greater than cp on entry, as every bound put into it lies above cp, so each run
        // moves the outer loop on.
        for (; cp < until; ++cp) {
          if (cp < start || cp > last) continue;
          if (!offset) offset = b.u16(map + 14 + segcount * 6ull + 2 + 2 * item, "the cmap's segments");
          uint32_t glyph;
          // With offset 0 the glyph is the code point plus a delta, modulo 65536: 0x41 with delta
          // -0x24 gives glyph 29. Otherwise the offset counts bytes from its own place in the
          // offset array, which is why that place is part of the address.
          if (*offset == 0)
            glyph = static_cast<uint16_t>(cp + b.s16(map + 14 + segcount * 4ull + 2 + 2 * item, "the cmap's segments"));
          else
            glyph = b.u16(*offset + (cp - start) * 2ull + map + 14 + segcount * 6ull + 2 + 2 * item, "the cmap's glyphs");
          glyphInRange(glyph, cp);
        }
      }
    } else if (format == 12 || format == 13) {
      const uint32_t groups = b.u32(map + 12, "the cmap's map");
      b.need(map + 16, 12ull * groups, "the cmap's groups");
      for (uint32_t i = 0; i < groups; ++i) {
        const uint64_t g = map + 16 + 12ull * i;
        const uint32_t first = b.u32(g, "a cmap group"), last = b.u32(g + 4, "a cmap group"), glyph = b.u32(g + 8, "a cmap group");
        if (last < first) throw Bad{"a cmap group ends before it starts"};
        // Checking the last character covers the group. In format 12 glyph numbers rise with the
        // characters, so 0x20 to 0x7E starting at glyph 3 ends at glyph 97; in format 13 the whole
        // group shares one glyph.
        glyphInRange(format == 12 ? glyph + (last - first) : glyph, last);
      }
    } else {
      throw Bad{"the cmap's map has format " + std::to_string(format) + ", which is not read"};
    }
  }

  // Repeats the rasterizer's binary search step by step, so a table that is out of order is read
  // at the same places. An uncovered glyph gives nullopt, as does an empty table, where r starts
  // at -1. In format 2 a range from glyph 10 with first index 5 gives glyph 12 the index 7.
  std::optional<int> coverageIndex(uint64_t table, uint32_t glyph) const {
    const uint16_t format = b.u16(table, "a GPOS coverage");
    const uint16_t count = b.u16(table + 2, "a GPOS coverage");
    int l = 0, r = count - 1;
    while (l <= r) {
      const int m = (l + r) >> 1;
      if (format == 1) {
        const uint16_t id = b.u16(table + 4 + 2ull * m, "a GPOS coverage");
        if (glyph < id) r = m - 1;
        else if (glyph > id) l = m + 1;
        else return m;
      } else if (format == 2) {
        const uint64_t rec = table + 4 + 6ull * m;
        const uint16_t first = b.u16(rec, "a GPOS coverage"), last = b.u16(rec + 2, "a GPOS coverage");
        if (glyph < first) r = m - 1;
        else if (glyph > last) l = m + 1;
        else return b.u16(rec + 4, "a GPOS coverage") + static_cast<int>(glyph - first);
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Format 1 is an array of 2-byte classes, format 2 a list of 6-byte ranges. Another format
  // passes with nothing more read.
  void checkClassDef(uint64_t table) const {
    const uint16_t format = b.u16(table, "a GPOS class table");
    if (format == 1) b.need(table + 6, 2ull * b.u16(table + 4, "a GPOS class table"), "a GPOS class table");
    else if (format == 2) b.need(table + 4, 6ull * b.u16(table + 2, "a GPOS class table"), "a GPOS class table");
  }

  // Pair kerning, the one kind of positioning the rasterizer reads, for every
  // first glyph it can be asked about.
  void checkGpos() const {
    const uint64_t g = gpos.at;
    if (b.u16(g, "GPOS") != 1 || b.u16(g + 2, "GPOS") != 0) return;  // not read at all
    // Each offset counts from the table that holds it: the list from GPOS, a lookup from the list,
    // a pair table from its lookup, and coverage and pair sets from the pair table.
    const uint64_t list = g + b.u16(g + 8, "GPOS");
    const uint16_t lookups = b.u16(list, "the GPOS lookups");
    for (uint32_t i = 0; i < lookups; ++i) {
      const uint64_t lookup = list + b.u16(list + 2 + 2ull * i, "a GPOS lookup");
      // The rasterizer reads the subtable count before it looks at the type.
      const uint16_t subtables = b.u16(lookup + 4, "a GPOS lookup");
      if (b.u16(lookup, "a GPOS lookup") != 2) continue;
      for (uint32_t s = 0; s < subtables; ++s) {
        const uint64_t t = lookup + b.u16(lookup + 6 + 2ull * s, "a GPOS lookup");
        const uint16_t format = b.u16(t, "a GPOS pair table");
        const uint64_t coverage = t + b.u16(t + 2, "a GPOS pair table");
        // ... and searches the coverage of every pair table for the first
        // glyph before it looks at the table's value formats.
        std::vector<std::optional<int>> covered(numGlyphs);
        for (uint32_t glyph = 0; glyph < numGlyphs; ++glyph) covered[glyph] = coverageIndex(coverage, glyph);
        // Goes on only where the first glyph has a single 2-byte value and the second has none.
        // The sizes below rest on this: 2 bytes per class pair, and 4 per pair record, which is a
        // glyph and its value.
        if (b.u16(t + 4, "a GPOS pair table") != 4 || b.u16(t + 6, "a GPOS pair table") != 0) continue;
        if (format == 2) {
          checkClassDef(t + b.u16(t + 8, "a GPOS pair table"));
          checkClassDef(t + b.u16(t + 10, "a GPOS pair table"));
          const uint64_t c1 = b.u16(t + 12, "a GPOS pair table"), c2 = b.u16(t + 14, "a GPOS pair table");
          // One value for each pair of classes: 10 by 12 classes need 240 bytes.
          b.need(t + 16, 2 * c1 * c2, "a GPOS class matrix");
        }
        for (uint32_t glyph = 0; glyph < numGlyphs; ++glyph) {
          const std::optional<int>& index = covered[glyph];
          if (!index || format != 1) continue;
          // The pair set and its count are read before the index is compared with the sets there are.
          const uint64_t pairSet = t + b.u16(t + 10 + 2ull * static_cast<uint64_t>(*index), "a GPOS pair set");
          const uint16_t pairs = b.u16(pairSet, "a GPOS pair set");
          if (*index >= b.u16(t + 8, "a GPOS pair table")) continue;
          b.need(pairSet + 2, 4ull * pairs, "a GPOS pair set");
        }
      }
    }
  }
};

}  // namespace

// fontStart locates the table directory only; the offsets in its records count from the start of
// the data. Nothing is kept of the data after the return.
std::string checkTrueType(const uint8_t* data, size_t size, size_t fontStart) {
  try {
    Font f{Bytes{data, size}};
    f.b.need(fontStart, 12, "the table directory");
    f.cmap = f.find(fontStart, "cmap");
    f.head = f.find(fontStart, "head");
    f.hhea = f.find(fontStart, "hhea");
    f.hmtx = f.find(fontStart, "hmtx");
    f.maxp = f.find(fontStart, "maxp");
    f.loca = f.find(fontStart, "loca");
    f.glyf = f.find(fontStart, "glyf");
    f.kern = f.find(fontStart, "kern");
    f.gpos = f.find(fontStart, "GPOS");
    // kern and GPOS are left out of this list because a font may lack both.
    for (auto [t, name] : {std::pair{&f.cmap, "cmap"}, {&f.head, "head"}, {&f.hhea, "hhea"}, {&f.hmtx, "hmtx"},
                           {&f.maxp, "maxp"}, {&f.loca, "loca"}, {&f.glyf, "glyf"}})
      if (!t->present()) throw Bad{std::string("the table ") + name + " is missing (only TrueType outlines are read)"};
    if (f.head.len < 54) throw Bad{"the head table is too short"};
    f.locFormat = f.b.u16(f.head.at + 50, "head");
    if (f.locFormat > 1) throw Bad{"head gives an unknown loca format " + std::to_string(f.locFormat)};
    if (f.maxp.len < 6) throw Bad{"the maxp table is too short"};
    f.numGlyphs = f.b.u16(f.maxp.at + 4, "maxp");
    if (f.numGlyphs == 0) throw Bad{"the font has no glyphs"};
    if (f.hhea.len < 36) throw Bad{"the hhea table is too short"};
    const uint32_t metrics = f.b.u16(f.hhea.at + 34, "hhea");
    if (metrics == 0) throw Bad{"hhea gives no glyph metrics"};
    // The first glyphs have 4 bytes each, advance and bearing, and the rest only a 2-byte bearing:
    // 3 metrics for 5 glyphs need 12 + 4 = 16 bytes.
    const uint64_t hmtxNeeds = 4ull * metrics + (metrics < f.numGlyphs ? 2ull * (f.numGlyphs - metrics) : 0);
    if (f.hmtx.len < hmtxNeeds) throw Bad{"the hmtx table is too short for the font's glyphs"};
    if (f.loca.len < (f.numGlyphs + 1ull) * (f.locFormat ? 4 : 2)) throw Bad{"the loca table is too short for the font's glyphs"};
    // Has to be sized before the first checkGlyph, which indexes it by glyph and by part.
    f.depth.assign(f.numGlyphs, 0);
    for (uint32_t g = 0; g < f.numGlyphs; ++g) f.checkGlyph(g);
    f.checkCmap();
    // Looks at the first subtable only, and only where the field at 8 is 1. Its 6-byte pairs start
    // at 18, so 100 pairs need 600 bytes from there.
    if (f.kern.present() && f.b.u16(f.kern.at + 2, "kern") >= 1 && f.b.u16(f.kern.at + 8, "kern") == 1)
      f.b.need(f.kern.at + 18, 6ull * f.b.u16(f.kern.at + 10, "kern"), "the kern pairs");
    if (f.gpos.present()) f.checkGpos();
    return {};
  } catch (const Bad& bad) {
    // Only Bad becomes a text; another exception, such as a failed allocation, goes on to the
    // caller.
    return bad.why;
  }
}

}  // namespace rt
