// The CPU compositor against small hand-made pictures.
#include "render/compositor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/pixels.h"

using pixels::at;
using pixels::canvas;
using pixels::near;
using rt::BlendMode;
using rt::Matrix;
using rt::Rect;

namespace {

constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, Y = 0xFFFFFF00, M = 0xFFFF00FF,
                   W = 0xFFFFFFFF, K = 0xFF000000;
const std::map<char, uint32_t> kPalette = {{'.', 0}, {'R', R}, {'G', G}, {'B', B},
                                           {'Y', Y}, {'M', M}, {'W', W}, {'K', K}};

rt::Texture draw(rt::Texture target, const rt::RenderList& list) {
  rt::composite(list, target);
  return target;
}

}  // namespace

TEST(Compositor, PlacesTexelsThroughTheMatrix) {
  const rt::Texture tex = pixels::texture(3, 2, {R, G, B, Y, M, W});
  struct Case {
    const char* name;
    Matrix m;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {"translated", Matrix::translation(2, 1), {"......", "..RGB.", "..YMW.", "......"}},
      {"quarter turn", Matrix::fromTransform(3, 1, 1, 1, 90), {"......", ".YR...", ".MG...", ".WB..."}},
      {"mirrored", Matrix{-1, 0, 0, 1, 5, 2}, {"......", "......", "..BGR.", "..WMY."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pixels::expectPicture(draw(canvas(6, 4), pixels::list({pixels::quad(tex, c.m)})), c.picture, kPalette, 1);
  }
}

TEST(Compositor, ScalesBilinearlyWithinTheRegion) {
  // Two texels stretched over eight pixels ramp from black to white.
  const rt::Texture ramp = pixels::texture(2, 1, {K, W});
  rt::Texture out = draw(canvas(8, 1), pixels::list({pixels::quad(ramp, Matrix::scaling(4, 1))}));
  const int expected[] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int x = 0; x < 8; ++x) {
    uint32_t e = 0xFF000000u | static_cast<uint32_t>(expected[x]) * 0x010101u;
    EXPECT_TRUE(near(at(out, x, 0), e, 2)) << x;
  }

  // An atlas region never picks up its neighbour's texels, however far it is stretched.
  const rt::Texture atlas = pixels::texture(4, 1, {R, R, G, G});
  out = draw(canvas(6, 3), pixels::list({pixels::quad(atlas, Matrix::scaling(3, 3), 0, 0, 2, 1)}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(at(out, x, y), R) << x << "," << y;
}

TEST(Compositor, ColourTransformsWorkOnStraightColour) {
  auto ct = [](double rm, double gm, double bm, double am, double ro, double go, double bo, double ao) {
    return rt::ColorTransform{rm, gm, bm, am, ro, go, bo, ao};
  };
  struct Case {
    const char* name;
    bool fill;       // a Fill of `source`, else a one-texel Quad
    uint32_t source;  // straight
    uint32_t below;   // premultiplied
    rt::ColorTransform ct;
    uint32_t expected;  // premultiplied
  };
  const Case cases[] = {
      {"alpha", false, R, B, ct(1, 1, 1, 0.5, 0, 0, 0, 0), 0xFF80007F},
      {"multipliers only", false, W, 0, ct(0.5, 1, 1, 0.5, 0, 0, 0, 0), 0x80408080},
      {"offsets clamp", false, 0xFFC86432, 0, ct(0.5, 1, 1, 1, 20, -150, 300, 0), 0xFF7800FF},
      // 200 at alpha 128 plus 55 is full red at alpha 128, not 100 + 55.
      {"half-transparent texel", false, 0x80C86400, 0, ct(1, 1, 1, 1, 55, 0, 0, 0), 0x80803200},
      {"glyph tint", false, 0x80FFFFFF, 0, rt::ColorTransform::tint(0x336699), 0x801A334D},
      // What a picture leaves transparent stays so; a Fill covers its whole rectangle.
      {"transparent texel", false, 0, K, ct(1, 1, 1, 1, 255, 0, 0, 255), K},
      {"invisible fill", true, 0x00FF0000, 0, ct(1, 1, 1, 1, 0, 0, 0, 255), R},
      {"fill with alpha", true, 0xFF00FF00, 0, ct(1, 1, 1, 0.5, 0, 0, 0, 0), 0x80008000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const rt::Texture tex = pixels::texture(1, 1, {c.source});
    rt::RenderCommand cmd = c.fill ? pixels::fill({0, 0, 1, 1}, c.source) : pixels::quad(tex, {});
    cmd.color = c.ct;
    rt::Texture out = canvas(1, 1);
    pixels::putRaw(out, 0, 0, c.below);
    out = draw(out, pixels::list({cmd}));
    EXPECT_TRUE(near(at(out, 0, 0), c.expected, 2));
  }
}

TEST(Compositor, DifferenceBlend) {
  struct Case {
    uint32_t source, below, expected;  // source straight, the others premultiplied
  };
  const Case cases[] = {
      {W, 0xFF4080C0, 0xFFBF7F3F},  // inverts what is below
      {W, 0, W},                    // alone, the source shows as it is
      {0x80FFFFFF, K, 0xFF808080},  // half white on black: half white
      {0x80FFFFFF, W, 0xFF7F7F7F},  // half white on white: half dark
      {R, R, K},
  };
  for (const Case& c : cases) {
    rt::Texture out = canvas(1, 1);
    pixels::putRaw(out, 0, 0, c.below);
    rt::RenderCommand f = pixels::fill({0, 0, 1, 1}, c.source);
    f.blend = BlendMode::Difference;
    out = draw(out, pixels::list({f}));
    EXPECT_TRUE(near(at(out, 0, 0), c.expected, 1)) << std::hex << c.source << " on " << c.below;
  }
}

TEST(Compositor, GlowSpreadsBeyondTheShapeTintedAndBeneathIt) {
  auto glowing = [](double blur, int quality, double strength) {
    rt::RenderCommand begin = pixels::beginGroup();
    begin.hasGlow = true;
    begin.glow = rt::GlowFilter{0xFF6600, 1, blur, blur, strength, quality};
    return draw(canvas(15, 15), pixels::list({begin, pixels::fill({6, 6, 3, 3}, W), pixels::endGroup()}));
  };
  rt::Texture low = glowing(5, 1, 1);
  EXPECT_EQ(at(low, 7, 7), W);  // the shape lies over its glow
  // One pixel out: a 5-wide box catches 2 of the 3 columns, then 3 of 5 rows: 255 * 2/5 * 3/5.
  EXPECT_TRUE(near(at(low, 5, 7), 0x3D3D1800, 2));
  EXPECT_TRUE(near(at(low, 7, 9), 0x3D3D1800, 2));
  EXPECT_GT(at(low, 4, 7) >> 24, 0u);
  EXPECT_LT(at(low, 4, 7) >> 24, at(low, 5, 7) >> 24);
  EXPECT_EQ(at(low, 3, 7), 0u);  // beyond one pass's reach
  EXPECT_EQ(at(low, 0, 0), 0u);

  EXPECT_GT(at(glowing(5, 2, 1), 3, 7) >> 24, 0u);              // a second pass reaches further
  EXPECT_TRUE(near(at(glowing(5, 1, 3), 5, 7), 0xB8B84900, 2));  // strength scales the alpha
  // An even width weighs its outermost taps by half: 255 * 0.5/4 * 3/4.
  rt::Texture even = glowing(4, 1, 1);
  EXPECT_NEAR(static_cast<int>(at(even, 4, 7) >> 24), 24, 2);
  EXPECT_EQ(at(even, 3, 7), 0u);
}

TEST(Compositor, GroupsDrawAsLayers) {
  // At half alpha as one layer, the green half hides the red half completely.
  rt::RenderCommand half = pixels::beginGroup();
  half.color.alphaMultiplier = 0.5;
  rt::Texture out = draw(canvas(3, 1), pixels::list({half, pixels::fill({0, 0, 2, 1}, R),
                                                     pixels::fill({1, 0, 2, 1}, G), pixels::endGroup()}));
  EXPECT_TRUE(near(at(out, 0, 0), 0x80800000, 1));
  EXPECT_TRUE(near(at(out, 1, 0), 0x80008000, 1));
  EXPECT_TRUE(near(at(out, 2, 0), 0x80008000, 1));

  // The inner difference works inside the outer layer, not on the blue below.
  out = draw(canvas(3, 1, B), pixels::list({half, pixels::fill({0, 0, 3, 1}, W),
                                            pixels::beginGroup(BlendMode::Difference),
                                            pixels::fill({1, 0, 1, 1}, W), pixels::endGroup(),
                                            pixels::endGroup()}));
  EXPECT_TRUE(near(at(out, 0, 0), 0xFF8080FF, 1));
  EXPECT_TRUE(near(at(out, 1, 0), 0xFF00007F, 1));
  EXPECT_TRUE(near(at(out, 2, 0), 0xFF8080FF, 1));
}

TEST(Compositor, ClipsAtTheEdges) {
  const rt::Texture red = pixels::texture(4, 4, std::vector<uint32_t>(16, R));
  rt::RenderList l;
  for (auto [x, y] : {std::pair{-2, -2}, {4, -2}, {-2, 3}, {4, 3}, {100, 100}, {-50, 2}})
    l.push(pixels::quad(red, Matrix::translation(x, y)));
  pixels::expectPicture(draw(canvas(6, 5), l), {"RR..RR", "RR..RR", "......", "RR..RR", "RR..RR"}, kPalette);
  // One texel blown up far beyond the target covers all of it.
  const rt::Texture green = pixels::texture(1, 1, {G});
  rt::Texture all = draw(canvas(3, 2), pixels::list({pixels::quad(green, Matrix{1e9, 0, 0, 1e9, -5e8, -5e8})}));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(at(all, x, y), G);

  // A shape just off the target still glows into it.
  rt::RenderCommand begin = pixels::beginGroup();
  begin.hasGlow = true;
  begin.glow = rt::GlowFilter{0xFFFFFF, 1, 5, 5, 2, 1};
  rt::Texture out = draw(canvas(4, 3), pixels::list({begin, pixels::fill({-3, 0, 2, 3}, W), pixels::endGroup()}));
  EXPECT_GT(at(out, 0, 1) >> 24, 0u);
  EXPECT_EQ(at(out, 3, 1), 0u);
}

TEST(Compositor, NeighbouringRectanglesCoverEachPixelOnce) {
  const uint32_t half = 0x80FFFFFF;
  auto alphas = [](const rt::Texture& t) {
    std::string s;
    for (int x = 0; x < t.width; ++x) s += std::to_string(at(t, x, 0) >> 24) + " ";
    return s;
  };
  // A pixel belongs to the rectangle that holds its centre; a centre on an edge
  // belongs to the rectangle on its right (in the rectangle's own axes).
  struct Case {
    const char* name;
    Matrix m;
    double split;
    const char* expected;
  };
  const Case cases[] = {
      {"between centres", {}, 2.7, "128 128 128 128 128 0 "},
      {"on a centre", Matrix::translation(0.2, 0), 2.3, "128 128 128 128 128 0 "},
      {"mirrored, on a centre", Matrix{-1, 0, 0, 1, 6, 0}, 2.5, "0 128 128 128 128 128 "},
  };
  for (const Case& c : cases) {
    rt::Texture out = draw(canvas(6, 1), pixels::list({pixels::fill({0.3, 0, c.split - 0.3, 1}, half, c.m),
                                                       pixels::fill({c.split, 0, 5.1 - c.split, 1}, half, c.m)}));
    EXPECT_EQ(alphas(out), c.expected) << c.name;
  }

  // The same holds for a shared edge at an angle.
  Matrix turn = Matrix::fromTransform(10.25, 1.5, 1, 1, 30);
  rt::Texture out = draw(canvas(24, 24), pixels::list({pixels::fill({0, 0, 6, 9}, half, turn),
                                                       pixels::fill({6, 0, 7, 9}, half, turn),
                                                       pixels::fill({0, 9, 6, 9}, half, turn),
                                                       pixels::fill({6, 9, 7, 9}, half, turn)}));
  int covered = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      uint32_t a = at(out, x, y) >> 24;
      EXPECT_TRUE(a == 0 || a == 128) << x << "," << y << " alpha " << a;
      covered += a == 128;
    }
  EXPECT_GT(covered, 150);
}

TEST(Compositor, IgnoresWhatCannotBeDrawn) {
  const rt::Texture red = pixels::texture(1, 1, {R});
  rt::RenderCommand noTexture = pixels::quad(red, {});
  noTexture.texture = nullptr;
  rt::RenderCommand outsideTexture = pixels::quad(red, {}, 5, 5, 1, 1);
  rt::RenderCommand flat = pixels::quad(red, Matrix{1, 0, 0, 0, 0, 0});
  rt::RenderCommand empty = pixels::fill({0, 0, 0, 1}, R);
  rt::RenderCommand broken = pixels::quad(red, Matrix{std::nan(""), 0, 0, 1, 0, 0});
  rt::RenderCommand vanishing = pixels::quad(red, Matrix::scaling(1e-30, 1e-30));
  rt::Texture out = draw(canvas(2, 1), pixels::list({pixels::endGroup(), noTexture, outsideTexture, flat, empty,
                                                     broken, vanishing}));
  EXPECT_EQ(at(out, 0, 0), 0u);
  EXPECT_EQ(at(out, 1, 0), 0u);

  // A group left open is still drawn.
  out = draw(canvas(2, 1), pixels::list({pixels::beginGroup(), pixels::fill({1, 0, 1, 1}, G)}));
  EXPECT_EQ(at(out, 1, 0), G);

  rt::Texture unsized;
  unsized.width = 4;
  unsized.height = 4;
  EXPECT_THROW(rt::composite({}, unsized), std::invalid_argument);
}
