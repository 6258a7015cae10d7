// The offscreen bitmap: pixels, drawing nodes into it, colour bounds and PNG files.
#include "render/bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/graphic.h"
#include "core/node.h"
#include "core/stage.h"
#include "support/pixels.h"

using rt::Bitmap;
using rt::Matrix;
using rt::Rect;

namespace {

std::shared_ptr<rt::Node> rectNode(Rect r, uint32_t argb = 0xFF808080) {
  auto n = std::make_shared<rt::Node>();
  n->setContent(std::make_unique<rt::RectShape>(r, argb));
  return n;
}

// The transforms the overlap test draws its two objects with.
rt::ColorTransform solidRed() { return {1, 1, 1, 1, 255, -255, -255, 255}; }
// The offsets swamp whatever grey rectNode supplies: 128 + 255 clamps to 255, and in solidRed 128
// - 255 clamps to 0.
rt::ColorTransform solidWhite() { return {1, 1, 1, 1, 255, 255, 255, 255}; }

// Each string is one row of pixels, top first, and each character a key of the palette. A row
// needs at least bm.width() characters, because indexing it is unchecked, while an unknown
// character makes palette.at throw.
void expectPicture(const Bitmap& bm, const std::vector<std::string>& rows, const std::map<char, uint32_t>& palette) {
  // A failed ASSERT leaves only this helper, which stops the loop from reading past the rows; the
  // calling test goes on.
  ASSERT_EQ(static_cast<int>(rows.size()), bm.height());
  for (int y = 0; y < bm.height(); ++y)
    for (int x = 0; x < bm.width(); ++x)
      EXPECT_EQ(bm.getPixel32(x, y), palette.at(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]))
          << "at (" << x << ", " << y << ")";
}

}  // namespace

TEST(Bitmap, PixelsAndFills) {
  Bitmap opaque(3, 2, false, 0);
  EXPECT_FALSE(opaque.transparent());
  EXPECT_EQ(opaque.getPixel32(2, 1), 0xFF000000u);
  opaque.setPixel32(0, 0, 0x00123456);  // an opaque bitmap keeps alpha 255
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
  opaque.setPixel32(3, 0, 0xFFFFFFFF);  // outside: ignored
  opaque.setPixel32(-1, 0, 0xFFFFFFFF);
  // Reading outside gives 0, which differs from this bitmap's black, 0xFF000000.
  EXPECT_EQ(opaque.getPixel32(3, 0), 0u);
  EXPECT_EQ(opaque.getPixel32(0, -1), 0u);

  Bitmap clear(3, 2, true, 0x80FF8000);
  EXPECT_TRUE(pixels::near(clear.getPixel32(1, 1), 0x80FF8000, 1));
  // fillRect replaces what is there, transparent colours included, over the
  // pixels whose centres it holds.
  clear.fillRect({0.6, 0, 1, 5}, 0);
  // The rectangle spans x from 0.6 to 1.6, so it holds the centre 1.5 but neither 0.5 nor 2.5:
  // only column 1 is cleared. Its height of 5 is cut at the bottom edge.
  EXPECT_EQ(clear.getPixel32(1, 0), 0u);
  EXPECT_EQ(clear.getPixel32(1, 1), 0u);
  EXPECT_NE(clear.getPixel32(0, 0), 0u);
  EXPECT_NE(clear.getPixel32(2, 0), 0u);
  clear.fillRect({-5, -5, 100, 100}, 0xFF00FF00);
  EXPECT_EQ(clear.getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_EQ(clear.getPixel32(2, 1), 0xFF00FF00u);

  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {Bitmap::kMaxSide + 1, 1}})
    EXPECT_THROW(Bitmap(w, h), std::invalid_argument) << w << " x " << h;

  // A copy carries the pixels over but has a texture id of its own.
  Bitmap copy = opaque;
  EXPECT_NE(copy.texture().id, opaque.texture().id);
  EXPECT_EQ(copy.getPixel32(0, 0), 0xFF123456u);
}

TEST(Bitmap, RedThenWhiteDifferenceMarksTheOverlap) {
  // The first object: one square. The second: two overlapping rectangles, which
  // must blend as one shape, not cancel each other where they overlap.
  auto first = rectNode({0, 0, 4, 4});
  // If the position counted, the square would land outside the 6 x 4 bitmap and no red would show.
  first->setPosition(50, 50);  // its own transform does not count
  auto second = std::make_shared<rt::Node>();
  second->addChild(rectNode({0, 0, 3, 2}));
  second->addChild(rectNode({1, 1, 3, 3}));

  Bitmap bm(6, 4, false, 0);
  bm.draw(*first, Matrix{}, solidRed());
  // Shifted by 2, the rectangles cover columns 2 to 4 of rows 0 and 1, and columns 3 to 5 from row
  // 1 down.
  bm.draw(*second, Matrix::translation(2, 0), solidWhite(), rt::BlendMode::Difference);
  // White minus red leaves cyan, white minus black leaves white. The two rectangles share columns
  // 3 and 4 of row 1; blended one after the other they would turn those back to red and black.
  expectPicture(bm, {"RRCCWK", "RRCCWW", "RRRCWW", "RRRCWW"},
                {{'R', 0xFFFF0000}, {'C', 0xFF00FFFF}, {'W', 0xFFFFFFFF}, {'K', 0xFF000000}});
  EXPECT_EQ(bm.colorBoundsRect(0xFFFFFFFF, 0xFF00FFFF), (Rect{2, 0, 2, 4}));
}

TEST(Bitmap, PicturesColourOnlyThePixelsTheyDraw) {
  // Texels run row by row. The one at alpha 128 becomes full red, since 128 + 255 clamps to 255,
  // but the one at alpha 0 stays undrawn despite the alpha offset.
  rt::Texture tex = pixels::texture(2, 2, {0xFF202020, 0x80202020, 0xFF202020, 0});
  rt::Graphic g;
  g.bounds = {0, 0, 2, 2};
  g.texture = &tex;
  g.srcW = 2;
  g.srcH = 2;
  // The node is declared after the texture and graphic it points to, so it is destroyed before
  // them.
  rt::Node n;
  n.setContent(std::make_unique<rt::Sprite>(&g));
  Bitmap bm(3, 2, false, 0);
  bm.draw(n, Matrix{}, solidRed());
  expectPicture(bm, {"RRK", "RKK"}, {{'R', 0xFFFF0000}, {'K', 0xFF000000}});
}

TEST(Bitmap, ColorBounds) {
  Bitmap bm(8, 6, false, 0);
  bm.setPixel32(3, 4, 0xFF00FFFF);
  // A pixel matches when its bits under the mask equal the colour; find chooses whether matching
  // or non-matching pixels are bounded.
  struct Case {
    uint32_t mask, color;
    bool find;
    Rect expected;
  };
  const Case one[] = {
      {0xFFFFFFFF, 0xFF00FFFF, true, {3, 4, 1, 1}},   // a single pixel
      {0xFFFFFFFF, 0xFFFF0000, true, {}},             // nothing matches
      {0xFFFFFFFF, 0xFF000000, false, {3, 4, 1, 1}},  // everything but the background
      {0xFF000000, 0xFF000000, false, {}},            // every pixel is opaque
      {0x000000FF, 0x000000FF, true, {3, 4, 1, 1}},   // blue alone
  };
  for (const Case& c : one)
    EXPECT_EQ(bm.colorBoundsRect(c.mask, c.color, c.find), c.expected) << std::hex << c.mask << " " << c.color;

  bm.setPixel32(6, 1, 0xFF00FF00);
  bm.setPixel32(0, 5, 0xFFFF0000);
  // Only (3, 4) and (6, 1) have full green, giving columns 3 to 6 and rows 1 to 4.
  EXPECT_EQ(bm.colorBoundsRect(0x0000FF00, 0x0000FF00), (Rect{3, 1, 4, 4}));
  EXPECT_EQ(bm.colorBoundsRect(0xFFFFFFFF, 0xFF000000, false), (Rect{0, 1, 7, 5}));
}

TEST(Bitmap, PngFilesRoundTrip) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "bitmap_test";
  std::filesystem::create_directories(dir);
  for (bool transparent : {false, true}) {
    Bitmap bm(5, 3, transparent, 0xFF102030);
    bm.setPixel32(1, 1, 0xFFFF8000);
    // The opaque bitmap stores this as black and the other as clear, so the file is compared with
    // bm rather than with literals.
    bm.setPixel32(4, 2, 0x00000000);
    bm.fillRect({2, 0, 2, 1}, 0x80FFFFFF);
    const auto file = dir / (transparent ? "clear.png" : "opaque.png");
    bm.writePng(file);
    Bitmap back = Bitmap::fromPng(file);
    EXPECT_EQ(back.transparent(), transparent);
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(back.getPixel32(x, y), bm.getPixel32(x, y)) << x << "," << y;
  }

  Bitmap bm(1, 1);
  EXPECT_THROW(bm.writePng(dir / "missing" / "x.png"), std::runtime_error);
  EXPECT_THROW(Bitmap::fromPng(dir / "none.png"), std::runtime_error);
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // fromPng reads it.
  std::ofstream(dir / "junk.png") << "not a picture";
  EXPECT_THROW(Bitmap::fromPng(dir / "junk.png"), std::runtime_error);
}

TEST(Bitmap, SnapshotOfTheStage) {
  rt::Stage stage(4, 3);
  stage.setBackground(0x336699);
  auto& box = stage.addChild(rectNode({0, 0, 2, 1}, 0xFFFFFFFF));
  box.setPosition(1, 1);
  // Unlike the node passed to draw(), the box keeps its position here: it covers (1, 1) and (2,
  // 1).
  Bitmap shot = rt::snapshot(stage);
  EXPECT_FALSE(shot.transparent());
  EXPECT_EQ(shot.getPixel32(0, 0), 0xFF336699u);
  EXPECT_EQ(shot.getPixel32(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(shot.getPixel32(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(shot.getPixel32(3, 1), 0xFF336699u);
}
