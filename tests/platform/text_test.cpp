// Text drawing: UTF-8 decoding, the shipped font, the glyph cache and one-line fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/runtime.h"
#include "render/font.h"
#include "render/glyph_text.h"
#include "core/render_list.h"

namespace {

// Checks text drawing from raw bytes to draw commands, without a screen. A field renders into a
// command list, and the helpers turn a command back into the box it covers or the alpha its
// texture region holds. Most tests share one set of fonts and therefore one glyph cache; those
// that change the scale or need an altered face build their own. Unusual and damaged faces come
// from the shipped file by editing bytes at fixed places in its tables.
const std::string kFontDir = ER_SOURCE_DIR "/assets/fonts";

// Stream-buffer iterators copy the bytes as they are, whitespace included. A file that cannot be
// opened gives an empty vector, so the failure shows where the bytes are used.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the file again on each call, so a caller may change the bytes it gets without touching
// another test's.
std::vector<uint8_t> regularData() { return readFile(kFontDir + "/" + rt::Fonts::kRegularFile); }

// The shipped fonts, loaded once for the whole file.
rt::Fonts& shipped() {
  // Built on first use and kept until the process ends, with its glyph cache: glyphs drawn by one
  // test are still there for the next, and a setting changed here would reach them all.
  static rt::Fonts fonts(kFontDir);
  return fonts;
}

// Holds edges, not a corner and a size, so that several boxes can be merged with min and max.
struct Box {
  double left, top, right, bottom;
};

// Where a quad lands, in the coordinates its matrix maps to.
Box quadBox(const rt::RenderCommand& c) {
  // Starts at 0,0 because a quad's matrix maps from its own corner; srcX and srcY only say where
  // its pixels lie in the texture.
  rt::Rect r = c.matrix.transformRect({0, 0, c.srcW, c.srcH});
  return {r.left(), r.top(), r.right(), r.bottom()};
}

// Sum of the alpha a quad's source region holds.
int coverage(const rt::RenderCommand& c) {
  // Zero means the quad would show nothing. The command must carry a texture, as glyph quads do.
  int sum = 0;
  for (int y = 0; y < static_cast<int>(c.srcH); ++y)
    for (int x = 0; x < static_cast<int>(c.srcW); ++x)
      sum += c.texture->pixel(static_cast<int>(c.srcX) + x, static_cast<int>(c.srcY) + y)[3];
  return sum;
}

rt::RenderList draw(const rt::GlyphText& t, const rt::Matrix& m = {}, const rt::ColorTransform& ct = {},
                    rt::BlendMode blend = rt::BlendMode::Normal) {
  rt::RenderList out;
  t.render(out, m, ct, blend);
  return out;
}

// Font files store numbers high byte first. Each byte is widened before its shift, since a plain
// int could overflow in the top byte. The caller keeps at + 3 inside the data.
uint32_t be32(const std::vector<uint8_t>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// The shipped face with glyph 0 emptied (its loca start moved to its end): a face
// whose .notdef draws nothing, as many fonts have.
std::vector<uint8_t> withEmptyNotdef(std::vector<uint8_t> d) {
  // Works on its own copy and leaves the table checksums as they were, so the result loads only
  // while the loader does not insist on them.
  size_t head = 0, loca = 0;
  int tables = (d[4] << 8) | d[5];
  for (int i = 0; i < tables; ++i) {
    // Table records follow the 12-byte header, 16 bytes each: the tag comes first and the table's
    // offset 8 bytes in.
    size_t rec = 12 + static_cast<size_t>(i) * 16;
    if (std::memcmp(&d[rec], "head", 4) == 0) head = be32(d, rec + 8);
    if (std::memcmp(&d[rec], "loca", 4) == 0) loca = be32(d, rec + 8);
  }
  EXPECT_TRUE(head && loca);
  // The low byte of the head table's offset format: 1 means four-byte loca entries, otherwise they
  // take two.
  bool longOffsets = d[head + 51] == 1;
  size_t entry = longOffsets ? 4 : 2;
  // A glyph's data runs from its own loca entry to the next one. Copying entry 1 over entry 0
  // gives glyph 0 a length of zero and moves no other glyph.
  std::copy_n(d.begin() + static_cast<long>(loca + entry), entry, d.begin() + static_cast<long>(loca));
  return d;
}

}  // namespace

// --- UTF-8 ---

TEST(Utf8, DecodesWellFormedAndReplacesEachBrokenPiece) {
  const char32_t R = rt::kReplacementChar;
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string want;
  };
  // A cut sequence gives one replacement for the part that was valid so far: E2 82 before z
  // becomes one, and z is kept. Bytes that could never start or continue a sequence are replaced
  // one by one: 80 may not follow E0, so E0 80 AF gives three. The last case passes its length, as
  // a plain literal would end at the zero byte.
  const Case cases[] = {
      {"ascii", "Key 1", U"Key 1"},
      {"two-byte", "\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"three-byte", "\xE2\x82\xAC", U"\u20AC"},
      {"four-byte", "\xF0\x9F\x97\x9D", U"\U0001F5DD"},
      {"highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"stray continuation", "a\x80z", {U'a', R, U'z'}},
      {"never a lead byte", "\xC0\xFE\xFF", {R, R, R}},
      {"overlong two-byte", "\xC0\xAF", {R, R}},
      {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"cut short before ascii", "\xE2\x82z", {R, U'z'}},
      {"cut short at the end", "ok\xF0\x9F\x97", {U'o', U'k', R}},
      {"lead byte after lead byte", "\xC3\xC3\xA9", {R, U'\u00E9'}},
      {"nul kept", std::string("a\0b", 3), {U'a', U'\0', U'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::decodeUtf8(c.bytes), c.want) << c.name;
}

// --- the shipped font ---

TEST(Font, ShippedFacesCoverWesternAndCentralEuropeanText) {
  std::u32string needed = U"€“”‘’–—…«»¿¡";
  // Skips D7 and F7, the multiplication and division signs, which sit among the letters.
  for (char32_t c = 0xC0; c <= 0xFF; ++c)
    if (c != 0xD7 && c != 0xF7) needed += c;  // Latin-1 letters
  for (char32_t c = 0x100; c <= 0x17F; ++c)
    if (c != 0x149) needed += c;  // Latin Extended-A (ŉ is deprecated)
  // Both faces are checked because bold is a font file of its own and could lack a letter that the
  // regular one has.
  for (bool bold : {false, true})
    for (char32_t c : needed) EXPECT_TRUE(shipped().face(bold).hasGlyph(c)) << "U+" << std::hex << uint32_t(c);
}

TEST(Font, MetricsScaleWithSizeAndKerningTightensPairs) {
  const rt::Font& f = shipped().face(false);
  int A = f.glyphIndex('A'), V = f.glyphIndex('V'), i = f.glyphIndex('i'), W = f.glyphIndex('W');
  EXPECT_GT(f.ascent(20), 0);
  // Heights are measured upwards from the baseline, so what hangs below it is negative.
  EXPECT_LT(f.descent(20), 0);
  EXPECT_GT(f.advance(W, 20), f.advance(i, 20));
  // Advances are not rounded to whole pixels, so twice the size gives exactly twice the width; the
  // kerning below scales the same way.
  EXPECT_DOUBLE_EQ(f.advance(W, 40), 2 * f.advance(W, 20));
  EXPECT_LT(f.kerning(A, V, 20), 0);
  EXPECT_DOUBLE_EQ(f.kerning(A, V, 40), 2 * f.kerning(A, V, 20));

  // The layout applies it: "AV" is narrower than its letters set apart.
  rt::GlyphText av({.text = "AV", .size = 20}, shipped());
  // Kerning is negative for this pair, so adding it narrows the run. A layout that left it out
  // would miss by far more than 1e-9.
  EXPECT_NEAR(av.layout().width, f.advance(A, 20) + f.advance(V, 20) + f.kerning(A, V, 20), 1e-9);
}

TEST(Font, LoadingRejectsWhatIsNotAFont) {
  std::vector<uint8_t> real = regularData();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The last case still begins like a font and lists its tables, but most of what the list points
  // to is gone, so checking the header alone would let it through.
  const Case cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
      {"cut after the table directory", std::vector<uint8_t>(real.begin(), real.begin() + 300)},
  };
  // ADD_FAILURE notes a font that loaded and lets the other cases run. The name handed to fromData
  // has to come back in the message, or a user could not tell which font was bad.
  for (const Case& c : cases) {
    try {
      rt::Font::fromData(c.bytes, std::string("fixture-") + c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("fixture-") + c.name), std::string::npos) << e.what();
    }
  }
  try {
    rt::Fonts missing(kFontDir + "/no-such-folder");
    ADD_FAILURE() << "missing folder loaded";
  } catch (const std::runtime_error& e) {
    // The message has to name the file that was looked for, not just the folder.
    EXPECT_NE(std::string(e.what()).find(rt::Fonts::kRegularFile), std::string::npos) << e.what();
  }
}

namespace {
// Returns a table's offset in the file, or 0 when the tag is absent. 0 is also where the file
// header starts, so callers ask only for tables the face is known to have.
size_t tableAt(const std::vector<uint8_t>& d, const char* tag) {
  int tables = (d[4] << 8) | d[5];
  for (int i = 0; i < tables; ++i) {
    size_t rec = 12 + static_cast<size_t>(i) * 16;
    if (std::memcmp(&d[rec], tag, 4) == 0) return be32(d, rec + 8);
  }
  return 0;
}
}  // namespace

TEST(Font, ADamagedFontIsRefusedBeforeAnythingReadsPastIt) {
  const std::vector<uint8_t> real = regularData();
  // A glyph count smaller than the cmap needs: the digits would map past it.
  std::vector<uint8_t> fewGlyphs = real;
  const size_t maxp = tableAt(fewGlyphs, "maxp");
  // The glyph count is a two-byte number 4 bytes into maxp, high byte first: 0 then 5 makes 5, the
  // number the message must quote.
  fewGlyphs[maxp + 4] = 0;
  fewGlyphs[maxp + 5] = 5;
  try {
    rt::Font::fromData(fewGlyphs, "few-glyphs");
    ADD_FAILURE() << "a cmap mapping past the glyphs loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("past the font's 5 glyphs"), std::string::npos) << e.what();
  }
  // What the fuzz target found: a pair table of a kind not kerned with, whose
  // coverage lies past the end; the rasterizer searches it all the same.
  try {
    rt::Font::fromData(readFile(std::string(ER_SOURCE_DIR) + "/tests/fuzz/corpus/font/gpos_coverage_past_the_end.ttf"),
                       "coverage");
    ADD_FAILURE() << "a coverage past the end loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("a GPOS coverage lies outside the file"), std::string::npos) << e.what();
  }
  // One flipped byte anywhere: refused with a reason, or loaded and drawn in
  // full without reading past the data (the sanitizer build checks the reads).
  int refused = 0, loaded = 0;
  // A stride of 151 samples the whole file without the cost of trying each byte.
  for (size_t at = 0; at < real.size(); at += 151) {
    std::vector<uint8_t> d = real;
    // XOR with a non-zero value changes the byte whatever it held, so no round tests the font
    // unaltered.
    d[at] ^= 0x5A;
    // Declared outside the try so that loading alone is guarded. An exception while drawing leaves
    // the test as a failure and is not counted as a refusal.
    std::unique_ptr<rt::Font> f;
    try {
      f = rt::Font::fromData(std::move(d), "flipped");
    } catch (const std::runtime_error&) {
      ++refused;
      continue;
    }
    ++loaded;
    // Looping over a string literal takes in its closing zero, so code point 0 is looked up and
    // drawn as well.
    for (char32_t cp : U"0123456789:AaWwQgyÄé?!") {
      int g = f->glyphIndex(cp);
      f->advance(g, 20);
      f->kerning(g, f->glyphIndex(U'A'), 20);
      f->rasterize(g, 24);
    }
  }
  // Both counts must be above zero, or one half of the promise would have gone untried.
  EXPECT_GT(refused, 0);
  EXPECT_GT(loaded, 0);
}

// --- the glyph cache ---

TEST(GlyphCache, ReusesAGlyphAndKeepsFacesAndSizesApart) {
  // A cache of its own, so that the counts start at zero whatever other tests drew.
  rt::GlyphCache cache;
  const rt::Font& regular = shipped().face(false);
  const rt::Font& bold = shipped().face(true);
  int g = regular.glyphIndex('g');

  const rt::Glyph& first = cache.glyph(regular, g, 20);
  uint32_t version = first.texture->version;
  const rt::Glyph& again = cache.glyph(regular, g, 20);
  // Compares addresses, not contents: the second call must return the same entry. first is used
  // again after more glyphs have gone in, so entries may not move as the cache fills.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(cache.glyphCount(), 1u);
  EXPECT_EQ(first.texture->version, version) << "a cache hit must not force an upload";

  const rt::Glyph& bigger = cache.glyph(regular, g, 40);
  const rt::Glyph& heavier = cache.glyph(bold, bold.glyphIndex('g'), 20);
  // Three entries: regular at 20, regular at 40 and bold at 20. The repeated request added none.
  EXPECT_EQ(cache.glyphCount(), 3u);
  EXPECT_GT(bigger.height, first.height);
  EXPECT_NE(std::pair(heavier.x, heavier.y), std::pair(first.x, first.y));
  EXPECT_GT(first.texture->version, version) << "new glyphs must reach the GPU";

  // Spaces have no pixels, but still a cache entry.
  EXPECT_EQ(cache.glyph(regular, regular.glyphIndex(' '), 20).texture, nullptr);
}

TEST(GlyphCache, GrowsThenStartsNewPagesWithoutLosingPixels) {
  // A page starts 16 pixels wide and may grow to 64, small enough that one alphabet forces two
  // doublings and then a second page.
  rt::GlyphCache cache(16, 64);
  const rt::Font& f = shipped().face(false);
  // Keeps pointers across all the growth that follows, so the cache has to leave its entries where
  // they are.
  std::vector<std::pair<int, const rt::Glyph*>> placed;
  uint32_t firstVersion = 0;
  // From A to z also takes in the marks that lie between Z and a; a code point the face lacks is
  // skipped.
  for (char32_t c = U'A'; c <= U'z'; ++c) {
    if (!f.hasGlyph(c)) continue;
    const rt::Glyph& g = cache.glyph(f, f.glyphIndex(c), 14);
    // The version after the first glyph, taken before the page has grown, is the base for the
    // count of uploads below.
    if (placed.empty()) firstVersion = g.texture->version;
    placed.emplace_back(f.glyphIndex(c), &g);
  }
  ASSERT_GE(cache.pages().size(), 2u);
  const rt::Texture& page0 = *cache.pages()[0];
  EXPECT_EQ(page0.width, 64);
  EXPECT_EQ(page0.height, 64);
  EXPECT_GT(page0.version, firstVersion + 2) << "each doubling must trigger an upload";

  for (size_t i = 0; i < placed.size(); ++i) {
    const rt::Glyph& g = *placed[i].second;
    ASSERT_NE(g.texture, nullptr);
    // Inside its page, with the padding, and clear of every other glyph's region.
    EXPECT_GE(g.x, 1);
    EXPECT_GE(g.y, 1);
    EXPECT_LE(g.x + g.width + 1, g.texture->width);
    EXPECT_LE(g.y + g.height + 1, g.texture->height);
    for (size_t j = 0; j < i; ++j) {
      const rt::Glyph& o = *placed[j].second;
      if (o.texture != g.texture) continue;
      // Strictly less, so a column or row must stay free between two glyphs: one at x 1 and 8 wide
      // ends at 9, and its neighbour may start at 10 but not at 9. A gap on one side is enough.
      bool apart = g.x + g.width < o.x || o.x + o.width < g.x || g.y + g.height < o.y || o.y + o.height < g.y;
      EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
    }
    // Its pixels survived every growth: premultiplied white holding the coverage.
    rt::Font::Bitmap bm = f.rasterize(placed[i].first, 14);
    // Sizes must agree before the loops, which index the fresh bitmap by the cached glyph's width
    // and height.
    ASSERT_EQ(bm.width, g.width);
    ASSERT_EQ(bm.height, g.height);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        // White multiplied by its alpha is the alpha itself, so the four channels are equal and
        // match a fresh rasterization.
        const uint8_t* p = g.texture->pixel(g.x + x, g.y + y);
        uint8_t a = bm.coverage[static_cast<size_t>(y) * bm.width + x];
        ASSERT_TRUE(p[0] == a && p[1] == a && p[2] == a && p[3] == a) << "glyph " << i << " at " << x << "," << y;
      }
  }
}

// --- text fields ---

TEST(GlyphText, AlignsTheRunInsideItsBox) {
  struct Case {
    rt::TextAlign align;
    double start;  // expected run start, as a fraction of (box width - run width)
  };
  const Case cases[] = {{rt::TextAlign::Left, 0}, {rt::TextAlign::Center, 0.5}, {rt::TextAlign::Right, 1}};
  for (const Case& c : cases) {
    rt::GlyphText t({.text = "HgjyH", .width = 200, .size = 20, .align = c.align}, shipped());
    const auto& lay = t.layout();
    // The room left over is 200 less the run's width: left alignment puts none of it in front,
    // centre half and right all.
    EXPECT_NEAR(lay.startX, c.start * (200 - lay.width), 1e-9);

    rt::RenderList out = draw(t);
    ASSERT_EQ(out.size(), 5u);
    // Starts inside out, with left beyond right, so that the first quad sets all four edges.
    Box ink{1e9, 1e9, -1e9, -1e9};
    for (const auto& cmd : out.commands()) {
      Box b = quadBox(cmd);
      ink = {std::min(ink.left, b.left), std::min(ink.top, b.top), std::max(ink.right, b.right),
             std::max(ink.bottom, b.bottom)};
    }
    // The ink stays within the run (give or take a side bearing) and inside the box's height.
    EXPECT_GE(ink.left, lay.startX - 1);
    EXPECT_LE(ink.right, lay.startX + lay.width + 1);
    EXPECT_GE(ink.top, 0);
    EXPECT_LE(ink.bottom, t.bounds().height);
    EXPECT_GT(ink.bottom - ink.top, 14) << "from cap height to descender";
  }
}

TEST(GlyphText, EveryCharacterDrawsEvenWithoutAGlyph) {
  struct Case {
    const char* name;
    std::string text;
    size_t quads;
  };
  // The literals are split after the escapes because b is a hex digit and would be read as part of
  // the one before it. The first case gives three quads for three characters, so the one without a
  // glyph still draws.
  const Case cases[] = {
      {"not in the font", "a\xE4\xB8\xAD" "b", 3},
      {"broken byte", "\xC3", 1},
      {"space advances but draws nothing", "a b", 2},
      {"byte-order mark skipped", "\xEF\xBB\xBF" "ab", 2},
      {"empty", "", 0},
  };
  rt::Fonts plainBox(rt::Font::fromData(withEmptyNotdef(regularData()), "no-notdef"),
                     rt::Font::fromData(withEmptyNotdef(regularData()), "no-notdef-bold"));
  // Runs each case with the face's own missing-glyph box and with an empty one, since a face may
  // offer either.
  for (rt::Fonts* fonts : {&shipped(), &plainBox}) {
    for (const Case& c : cases) {
      rt::GlyphText t({.text = c.text, .size = 20}, *fonts);
      rt::RenderList out = draw(t);
      ASSERT_EQ(out.size(), c.quads) << c.name;
      for (const auto& cmd : out.commands()) EXPECT_GT(coverage(cmd), 0) << c.name;
    }
  }

  // Where the face's .notdef is empty, a drawn hollow box that takes room.
  rt::GlyphText t({.text = "a\xE4\xB8\xAD" "b", .size = 20}, plainBox);
  // The middle character, the one that neither letter's glyph can stand for.
  const auto& box = t.layout().glyphs[1];
  ASSERT_TRUE(box.glyph->synthesized);
  // Converts the box's pixels to design units: width times 20 over the size it was rasterized at.
  // An advance below that would let the next letter run into the box.
  EXPECT_GE(box.advance, box.glyph->width * 20.0 / box.glyph->pixelSize);
  const rt::Glyph& g = *box.glyph;
  EXPECT_EQ(g.texture->pixel(g.x, g.y)[3], 255);
  EXPECT_EQ(g.texture->pixel(g.x + g.width / 2, g.y + g.height / 2)[3], 0) << "hollow";
}

TEST(GlyphText, TintsWithItsColourUnderTheIncomingTransform) {
  rt::GlyphText t({.text = "Hi", .size = 20, .color = 0x336699}, shipped());
  rt::ColorTransform parent;
  parent.alphaMultiplier = 0.5;
  parent.redMultiplier = 0.5;
  parent.redOffset = 20;
  rt::RenderList out = draw(t, {}, parent, rt::BlendMode::Difference);
  ASSERT_EQ(out.size(), 2u);
  for (const auto& cmd : out.commands()) {
    EXPECT_EQ(cmd.kind, rt::RenderCommand::Kind::Quad);
    EXPECT_EQ(cmd.blend, rt::BlendMode::Difference);
    // The glyph texture is white, so the colour cannot come from multiplying it. The multipliers
    // are zero and the whole colour sits in the offsets.
    EXPECT_EQ(cmd.color.redMultiplier, 0);
    EXPECT_EQ(cmd.color.greenMultiplier, 0);
    // The field's red passes through the parent: 0x33 is 51, half of it 25.5, plus 20 makes 45.5.
    // Green and blue have no multiplier set and keep 0x66 and 0x99.
    EXPECT_DOUBLE_EQ(cmd.color.redOffset, 20 + 0.5 * 0x33);
    EXPECT_DOUBLE_EQ(cmd.color.greenOffset, 0x66);
    EXPECT_DOUBLE_EQ(cmd.color.blueOffset, 0x99);
    EXPECT_DOUBLE_EQ(cmd.color.alphaMultiplier, 0.5);
  }
  // The colour is applied when drawing and not baked into the cached glyphs, so a change shows in
  // the next draw.
  t.setColor(0xFFFFFF);
  EXPECT_DOUBLE_EQ(draw(t).commands()[0].color.greenOffset, 255);
}

TEST(GlyphText, FollowsTextChangesBoldAndRenderScale) {
  rt::Fonts fonts(kFontDir);  // its own cache: the scale below must not leak into other tests
  rt::GlyphText t({.text = "ab", .size = 20}, fonts);
  EXPECT_EQ(draw(t).size(), 2u);
  t.setText("abc");
  EXPECT_EQ(draw(t).size(), 3u);
  EXPECT_EQ(t.layout().glyphs[2].codepoint, U'c');
  double width1x = t.layout().width;

  // At 2× the glyphs are rasterized twice as big and drawn at half a unit per
  // texel, so the stage's 2× matrix puts one texel on one screen pixel.
  fonts.cache().setRenderScale(2);
  rt::RenderList out = draw(t, rt::Matrix::scaling(2, 2));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(t.layout().glyphs[0].glyph->pixelSize, 40);
  // The field draws a 40-pixel glyph at 20 / 40 = 0.5 and the stage doubles it, so the scales
  // multiply out to exactly 1.
  EXPECT_DOUBLE_EQ(out.commands()[0].matrix.a, 1.0);
  EXPECT_DOUBLE_EQ(out.commands()[0].matrix.d, 1.0);
  EXPECT_DOUBLE_EQ(t.layout().width, width1x) << "layout is in design units at any scale";

  rt::GlyphText bold({.text = "abc", .size = 20, .bold = true}, fonts);
  EXPECT_NE(bold.layout().glyphs[0].glyph, t.layout().glyphs[0].glyph);
  EXPECT_NE(bold.layout().width, t.layout().width);
}

TEST(GlyphText, FactoryMakesDrawnFields) {
  rt::TextFactory make = rt::makeTextFactory(shipped());
  std::unique_ptr<rt::TextContent> field = make({.text = "00:00", .width = 80, .size = 20});
  EXPECT_EQ(field->text(), "00:00");
  // The spec names a width but no height, so the 25 is worked out by the field itself.
  EXPECT_EQ(field->bounds(), (rt::Rect{0, 0, 80, 25}));
  rt::RenderList out;
  field->render(out, {}, {}, rt::BlendMode::Normal);
  // The colon draws like the digits, so five characters give five quads.
  EXPECT_EQ(out.size(), 5u);
}

TEST(GlyphText, DrawsACaretAfterItsTextWhileItHasTheFocus) {
  rt::Runtime rt;
  auto node = std::make_shared<rt::Node>("txt1");
  node->setContent(std::make_unique<rt::GlyphText>(rt::TextSpec{.text = "7", .width = 62, .size = 42, .color = 0x4a2a14,
                                                               .align = rt::TextAlign::Center}, shipped()));
  // The node now owns the content, and t is a reference into it. The cast holds because a
  // GlyphText was put in just above.
  auto& t = static_cast<rt::GlyphText&>(*node->content());
  rt.stage().addChild(node);
  t.setEditable(true);
  EXPECT_EQ(draw(t).size(), 1u) << "no caret without the focus";

  // Taken before the focus changes. Gaining the focus alters neither the text nor the tree, so the
  // version has to move for the caret to appear.
  uint64_t before = rt::sceneVersion();
  ASSERT_TRUE(rt.stage().setFocus(node.get()));
  EXPECT_NE(rt::sceneVersion(), before) << "the caret is drawn anew";
  rt::RenderList out = draw(t);
  ASSERT_EQ(out.size(), 2u);
  // The caret is drawn first and the digit after it, so the caret is command 0 and the 7 is
  // command 1.
  const rt::RenderCommand& caret = out.commands()[0];
  EXPECT_EQ(caret.kind, rt::RenderCommand::Kind::Fill);
  // The spec's colour has no alpha; the fill puts FF, fully opaque, in front of it.
  EXPECT_EQ(caret.fill, 0xFF4a2a14u) << "in the field's colour";
  // A fill keeps its rectangle in srcX and srcY and has no texture, so its box starts there and
  // not at 0,0 as in quadBox.
  auto fillBox = [](const rt::RenderCommand& c) {
    rt::Rect r = c.matrix.transformRect({c.srcX, c.srcY, c.srcW, c.srcH});
    return Box{r.left(), r.top(), r.right(), r.bottom()};
  };
  Box bar = fillBox(caret);
  Box digit = quadBox(out.commands()[1]);
  // Allows one unit of overlap, as a glyph's quad can reach a little past its advance.
  EXPECT_GE(bar.left, digit.right - 1) << "after the text";
  EXPECT_LE(bar.left, t.layout().startX + t.layout().width + 4);
  EXPECT_LT(bar.top, digit.top) << "from the ascent";
  EXPECT_GT(bar.bottom, digit.bottom) << "to the descent";
  EXPECT_LE(bar.bottom, t.bounds().height);

  t.setText("");  // an empty centred field: the caret stands in the middle
  // With no text the run has no width, so its centred start is the middle of the box: 62 / 2 = 31.
  EXPECT_NEAR(fillBox(draw(t).commands()[0]).left, 31, 2);
  rt.stage().clearFocus();
  EXPECT_TRUE(draw(t).empty());
}
