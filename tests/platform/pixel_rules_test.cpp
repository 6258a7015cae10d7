// The pixel rules both drawers share: far coordinates, empty and broken
// commands, and how far a glow reaches.
#include <gtest/gtest.h>

#include <limits>

#include "render/pixel_rules.h"

namespace px = rt::pixels;

TEST(PixelRules, FarAndBrokenCoordinatesStayInRange) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double v; int expect; };
  // Fractions are cut towards zero, far values stop at 2^28 on either side, and NaN becomes 0. A
  // bare cast of a double outside the range of int is undefined in C++.
  for (Case c : {Case{0.7, 0}, Case{-0.7, 0}, Case{1e12, 1 << 28}, Case{-1e12, -(1 << 28)}, Case{inf, 1 << 28},
                 Case{-inf, -(1 << 28)}, Case{std::nan(""), 0}})
    EXPECT_EQ(px::toInt(c.v), c.expect) << c.v;
}

TEST(PixelRules, ACommandCoversThePixelsItsRectangleTouches) {
  rt::RenderCommand quad;
  quad.srcW = 10;
  quad.srcH = 4;
  // x runs from 2.5 to 12.5 and is widened to 2 and 13; y is whole and stays 3 to 7. The upper
  // edges are exclusive.
  quad.matrix = rt::Matrix::translation(2.5, 3);
  px::Box b = px::commandBox(quad);
  EXPECT_EQ(b.x0, 2);
  EXPECT_EQ(b.y0, 3);
  EXPECT_EQ(b.x1, 13);
  EXPECT_EQ(b.y1, 7);
  rt::RenderCommand fill = quad;  // a fill's rectangle starts at its source corner
  fill.kind = rt::RenderCommand::Kind::Fill;
  // 10 + 2.5 gives 12.5, rounded down to 12.
  fill.srcX = 10;
  EXPECT_EQ(px::commandBox(fill).x0, 12);
  rt::RenderCommand empty = quad;
  empty.srcW = 0;
  EXPECT_TRUE(px::commandBox(empty).empty());
  rt::RenderCommand broken = quad;
  // A scale that is not finite gives an empty box, not a huge one.
  broken.matrix.a = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(px::commandBox(broken).empty());
}

TEST(PixelRules, AGroupReachesAsFarAsItsGlow) {
  std::vector<rt::RenderCommand> cmds(3);
  cmds[0].kind = rt::RenderCommand::Kind::BeginGroup;
  cmds[0].hasGlow = true;
  cmds[0].glow.blurX = 5;  // reach 2 per pass
  cmds[0].glow.blurY = 1;  // no reach
  cmds[0].glow.quality = 3;
  cmds[1].srcW = cmds[1].srcH = 10;
  cmds[2].kind = rt::RenderCommand::Kind::EndGroup;
  size_t end = 0;
  // Three passes of 2 reach 6 pixels, so the 10 wide content spans -6 to 16, while y keeps 0 to
  // 10. end receives the index of the closing command.
  px::Box b = px::groupExtent(cmds, 0, end);
  EXPECT_EQ(end, 2u);
  EXPECT_EQ(b.x0, -6);
  EXPECT_EQ(b.x1, 16);
  EXPECT_EQ(b.y0, 0);
  EXPECT_EQ(b.y1, 10);
}
