// The pixel overlap test: exact where shapes touch, share one pixel, or only
// their bounding boxes meet; at half resolution; and its refusal of a bad
// accurracy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/graphic.h"
#include "core/node.h"
#include "core/texture.h"
#include "puzzles/hit_test.h"
#include "support/pixels.h"
#include "support/worker_page.h"

using puzzles::HitTest;
using rt::Rect;

namespace {

// A node drawing rectangles (in its own units) at (x, y).
std::shared_ptr<rt::Node> shape(double x, double y, std::initializer_list<Rect> rects, uint32_t argb = 0xFF203040) {
  // Each rectangle gets a child node of its own, so a single test shape can be several rectangles,
  // such as an L, and still move and turn as one node.
  auto n = std::make_shared<rt::Node>();
  for (const Rect& r : rects) {
    auto part = std::make_shared<rt::Node>();
    part->setContent(std::make_unique<rt::RectShape>(r, argb));
    n->addChild(part);
  }
  n->setPosition(x, y);
  return n;
}

// The rectangle starts at the node's own origin, so (x, y) is the top left corner and a rotation
// turns the square about that corner, not its middle.
std::shared_ptr<rt::Node> square(double x, double y, double side, uint32_t argb = 0xFF203040) {
  return shape(x, y, {{0, 0, side, side}}, argb);
}

// A board to stand things on: the top of their tree.
struct Board {
  std::shared_ptr<rt::Node> root = std::make_shared<rt::Node>("root");
  // The root shares ownership of what is added, so the returned reference stays good while the
  // board lives.
  rt::Node& add(std::shared_ptr<rt::Node> n) { return root->addChild(std::move(n)); }
};

struct Case {
  const char* what;
  Rect a, b;       // two squares' places (x, y, side in width)
  // An empty Rect stands for no overlap, and the yes-or-no answer is checked against that same
  // value.
  Rect expected;   // the shared pixels' bounds
};

}  // namespace

TEST(HitTest, ShapesOverlapExactlyWhereTheyShareAPixel) {
  const Case cases[] = {
      {"edges that touch share nothing", {0, 0, 10, 10}, {10, 0, 10, 10}, {}},
      {"corners that touch share nothing", {0, 0, 10, 10}, {10, 10, 10, 10}, {}},
      {"one shared pixel", {0, 0, 10, 10}, {9, 9, 10, 10}, {9, 9, 1, 1}},
      {"a strip", {0, 0, 10, 10}, {7, 2, 10, 10}, {7, 2, 3, 8}},
      {"one inside the other", {0, 0, 30, 30}, {10, 12, 5, 5}, {10, 12, 5, 5}},
      {"far apart", {0, 0, 10, 10}, {300, 200, 10, 10}, {}},
  };
  for (const Case& c : cases) {
    Board board;
    rt::Node& a = board.add(square(c.a.x, c.a.y, c.a.width));
    rt::Node& b = board.add(square(c.b.x, c.b.y, c.b.width, 0xFF000000));  // black counts as drawn too
    // For the strip, x is shared from 7 to 10 and y from 2 to 10, which gives {7, 2, 3, 8}.
    EXPECT_EQ(HitTest::complexIntersectionRectangle(a, b), c.expected) << c.what;
    EXPECT_EQ(HitTest::complexIntersectionRectangle(b, a), c.expected) << c.what << ", the other way round";
    EXPECT_EQ(HitTest::complexHitTestObject(a, b), !c.expected.isEmpty()) << c.what;
  }
}

TEST(HitTest, BoundingBoxesThatMeetWithoutPixelsDoNotCount) {
  Board board;
  // An L and a square in its notch: the boxes overlap, the shapes do not.
  rt::Node& ell = board.add(shape(0, 0, {{0, 0, 30, 10}, {0, 0, 10, 30}}));
  // The square covers 15 to 25 both ways. The L's arms end at 10, but its bounding box reaches 30,
  // so the box test returns the whole square while no pixel is shared.
  rt::Node& notch = board.add(square(15, 15, 10));
  EXPECT_EQ(HitTest::intersectionRectangle(ell, notch), (Rect{15, 15, 10, 10}));
  EXPECT_FALSE(HitTest::complexHitTestObject(ell, notch));
  EXPECT_EQ(HitTest::complexIntersectionRectangle(ell, notch), Rect{});
  // Now 5 to 15 both ways: the part beyond 10 in both directions is still in the notch, yet the
  // shared pixels touch all four sides, so their bounds are the full 10 × 10.
  notch.setPosition(5, 5);
  EXPECT_EQ(HitTest::complexIntersectionRectangle(ell, notch), (Rect{5, 5, 10, 10}))
      << "the square now lies over the L's corner; the bounds are those of the shared pixels";

  // A diamond (a square turned 45°) whose box overlaps a square off its edge.
  rt::Node& diamond = board.add(square(0, 0, 20));
  diamond.setPosition(100, 100);
  diamond.setRotation(45);  // corners at (100, 100), (85.9, 114.1), (100, 128.3), (114.1, 114.1)
  // At y = 110, the square's bottom, the diamond's right edge has only reached x = 110, short of
  // the square's left side at 112. The diamond's box goes on to 114.1, so the boxes do meet.
  rt::Node& offEdge = board.add(square(112, 100, 10));
  EXPECT_FALSE(HitTest::intersectionRectangle(diamond, offEdge).isEmpty());
  EXPECT_FALSE(HitTest::complexHitTestObject(diamond, offEdge));
  // At y = 108 the diamond reaches x = 108, so it covers part of a square that starts at x = 104.
  offEdge.setPosition(104, 108);
  EXPECT_TRUE(HitTest::complexHitTestObject(diamond, offEdge));
}

TEST(HitTest, TransparentTexelsOfAPictureAreNotDrawn) {
  // A 40 × 40 picture of which only the top left quarter is painted.
  rt::Texture tex = pixels::texture(4, 4, {0xFF804020, 0xFF804020, 0, 0,  //
                                           0xFF804020, 0xFF804020, 0, 0,  //
                                           0, 0, 0, 0,                    //
                                           0, 0, 0, 0});
  // Four texels stretch over 40 units, 10 units each, so the paint covers 0 to 20 both ways. The
  // sprite is given this graphic's address, and the graphic the texture's, so both are declared
  // before the board and outlive it.
  rt::Graphic g{.name = "quarter", .bounds = {0, 0, 40, 40}, .texture = &tex, .srcW = 4, .srcH = 4};
  Board board;
  auto pic = std::make_shared<rt::Node>();
  pic->setContent(std::make_unique<rt::Sprite>(&g));
  rt::Node& picture = board.add(pic);
  rt::Node& inEmptyCorner = board.add(square(28, 28, 10));
  EXPECT_FALSE(HitTest::complexHitTestObject(picture, inEmptyCorner));
  rt::Node& onPaint = board.add(square(5, 5, 4));
  EXPECT_EQ(HitTest::complexIntersectionRectangle(picture, onPaint), (Rect{5, 5, 4, 4}));
}

TEST(HitTest, HalfAccurracyTestsHalfThePixelsAndAnswersInRootUnits) {
  Board board;
  rt::Node& a = board.add(square(0, 0, 10));
  rt::Node& b = board.add(square(6, 2, 10));
  // The shared 4 × 8 units are 2 × 4 test pixels at 0.5 and 8 × 16 at 2; both must be scaled back
  // to the same rectangle.
  EXPECT_EQ(HitTest::complexIntersectionRectangle(a, b, 0.5), (Rect{6, 2, 4, 8}));
  EXPECT_EQ(HitTest::complexIntersectionRectangle(a, b, 2), (Rect{6, 2, 4, 8}));
  b.setPosition(8.5, 2);  // 1.5 units of overlap: less than one test pixel at 0.5
  EXPECT_TRUE(HitTest::complexHitTestObject(a, b, 1));
  EXPECT_FALSE(HitTest::complexHitTestObject(a, b, 0.5));
}

TEST(HitTest, RefusesAnAccurracyOfZeroOrLess) {
  Board board;
  rt::Node& a = board.add(square(0, 0, 10));
  // Far from the first square on purpose: an early "no overlap" answer would hide the bad value,
  // so the throw shows that the argument is checked first.
  rt::Node& far = board.add(square(500, 0, 10));
  // NaN compares false with everything, so a plain "zero or less" test would let it through.
  for (double bad : {0.0, -1.0, std::nan("")}) {
    try {
      HitTest::complexHitTestObject(a, far, bad);  // refused before anything is looked at
      ADD_FAILURE() << "accurracy " << bad << " was taken";
    } catch (const puzzles::ArgumentError& e) {
      EXPECT_EQ(e.errorID(), 5001);
      EXPECT_STREQ(e.what(), "ArgumentError: Error #5001: Invalid value for accurracy");
    }
    EXPECT_THROW(HitTest::complexIntersectionRectangle(a, a, bad), puzzles::ArgumentError);
  }
}

TEST(HitTest, ObjectsOffATreeOrOnTwoTreesNeverOverlap) {
  // By their numbers these two overlap from 5 to 10, so the empty answer comes from their having
  // no common root.
  auto lone1 = square(0, 0, 10), lone2 = square(5, 5, 10);
  EXPECT_EQ(HitTest::intersectionRectangle(*lone1, *lone2), Rect{});
  EXPECT_FALSE(HitTest::complexHitTestObject(*lone1, *lone2));
  Board one, two;
  rt::Node& a = one.add(square(0, 0, 10));
  rt::Node& b = two.add(square(5, 5, 10));
  EXPECT_FALSE(HitTest::complexHitTestObject(a, b));
}

TEST(HitTest, AMovedAndScaledRootKeepsTheAnswerInItsOwnUnits) {
  Board board;
  board.root->setPosition(100, 40);
  board.root->setScaleX(2);
  board.root->setScaleY(2);
  rt::Node& holder = board.add(std::make_shared<rt::Node>());
  holder.setPosition(20, 10);
  // The holder's offset puts this square at 20 to 30 by 10 to 20 in root units, so it shares one
  // unit with the square at (29, 19). The root's own shift and doubling must not show in the
  // result.
  rt::Node& a = holder.addChild(square(0, 0, 10));
  rt::Node& b = board.add(square(29, 19, 10));
  EXPECT_EQ(HitTest::intersectionRectangle(a, b), (Rect{29, 19, 1, 1}));
  EXPECT_EQ(HitTest::complexIntersectionRectangle(a, b), (Rect{29, 19, 1, 1}));
}

namespace {

// A 10 × 10 picture whose pixels come from a page source that counts decodings and waits. The
// graphic points at the texture beside it and the sprites point at the graphic, so a Page must
// stay where it is and outlive the board using it.
struct Page {
  std::shared_ptr<pixels::WorkerPage> source = std::make_shared<pixels::WorkerPage>();
  rt::Texture texture;
  rt::Graphic graphic;
  Page() {
    texture.id = rt::Texture::nextId();
    texture.width = texture.height = 10;
    texture.source = source;
    graphic = {"page/square", {0, 0, 10, 10}, &texture, 0, 0, 10, 10};
  }
  std::shared_ptr<rt::Node> sprite(double x, double y) const {
    auto n = std::make_shared<rt::Node>();
    n->setContent(std::make_unique<rt::Sprite>(&graphic));
    n->setPosition(x, y);
    return n;
  }
};

}  // namespace

TEST(HitTest, PagesItReadsStayAfterARendererLetsThemGoSoNoTestWaitsForADecode) {
  {
    Page page;
    Board board;
    rt::Node& a = board.add(page.sprite(0, 0));
    rt::Node& b = board.add(page.sprite(5, 5));
    HitTest::readAhead(a);
    EXPECT_EQ(page.source->decodings, 1) << "decoded when the board is set up";
    EXPECT_TRUE(page.texture.fetch()) << "the renderer finds it decoded";
    // Reading ahead has marked the page as one the hit test needs, so this release must leave its
    // pixels in memory.
    page.texture.release();  // the renderer has sent it to the GPU
    EXPECT_TRUE(page.texture.hasPixels());
    EXPECT_EQ(HitTest::complexIntersectionRectangle(a, b), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(page.source->waits, 0);
    EXPECT_EQ(page.source->decodings, 1);
  }
  {
    // Not read ahead: the first test waits for the page, the later ones do not.
    Page page;
    Board board;
    rt::Node& a = board.add(page.sprite(0, 0));
    rt::Node& b = board.add(page.sprite(5, 5));
    // The first fetch may find the page still being decoded, so a second one is allowed before the
    // test gives up.
    ASSERT_TRUE(page.texture.fetch() || page.texture.fetch());
    page.texture.release();
    EXPECT_FALSE(page.texture.hasPixels()) << "a page only the GPU draws from goes from memory";
    // The pixels are gone, so this test has to wait for a fresh decode; from then on the page is
    // kept, and the release that follows costs the next test nothing.
    EXPECT_TRUE(HitTest::complexHitTestObject(a, b));
    page.texture.release();
    EXPECT_TRUE(HitTest::complexHitTestObject(a, b));
    EXPECT_EQ(page.source->waits, 1);
    EXPECT_EQ(page.source->decodings, 2) << "once for the GPU, once more for the first test";
  }
}
