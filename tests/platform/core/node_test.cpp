// The display tree's geometry and order.
#include <gtest/gtest.h>

#include "support/fixture.h"

using fixture::box;
using rt::Point;
using rt::Rect;

TEST(Node, BoundsInAnySpaceAndStagePoints) {
  rt::Runtime rt;
  auto& outer = rt.stage().addChild(std::make_shared<rt::Node>("outer"));
  outer.setPosition(100, 50);
  outer.setScaleX(2);
  auto& inner = outer.addChild(std::make_shared<rt::Node>("inner"));
  inner.setPosition(10, 10);
  inner.setRotation(90);
  auto& leaf = inner.addChild(box("leaf", 0, 0, 20, 10));

  EXPECT_EQ(leaf.bounds(&leaf), (Rect{0, 0, 20, 10}));
  EXPECT_EQ(leaf.bounds(&inner), (Rect{0, 0, 20, 10}));
  // Rotated a quarter turn clockwise: x runs down, y runs left.
  Rect inOuter = leaf.bounds(&outer);
  // A leaf point (x, y) lands at (10 - y, 10 + x) in outer, so the 20 by 10 box becomes 10 wide
  // and 20 high. The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(inOuter.x, 0, 1e-9);
  EXPECT_NEAR(inOuter.y, 10, 1e-9);
  EXPECT_NEAR(inOuter.width, 10, 1e-9);
  EXPECT_NEAR(inOuter.height, 20, 1e-9);
  Rect onStage = leaf.stageBounds();
  EXPECT_NEAR(onStage.x, 100, 1e-9);
  EXPECT_NEAR(onStage.width, 20, 1e-9);  // doubled by outer
  EXPECT_NEAR(onStage.y, 60, 1e-9);

  // Inner turns (20, 0) to (0, 20) and shifts it to (10, 30); outer doubles x to 20 and adds (100,
  // 50), giving (120, 80).
  Point g = leaf.localToGlobal({20, 0});
  EXPECT_NEAR(g.x, 120, 1e-9);
  EXPECT_NEAR(g.y, 80, 1e-9);
  Point back = leaf.globalToLocal(g);
  EXPECT_NEAR(back.x, 20, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  // A null space means the stage.
  EXPECT_EQ(outer.bounds(nullptr), outer.stageBounds());
  // An empty node's bounds are its origin.
  auto& empty = outer.addChild(std::make_shared<rt::Node>("empty"));
  empty.setPosition(5, 5);
  // Outer's scale applies to the offset as well: 2 × 5 + 100 is 110, and 5 + 50 is 55.
  EXPECT_EQ(empty.stageBounds(), (Rect{110, 55, 0, 0}));
}

TEST(Node, WidthAndHeightSetTheirOwnAxisOnly) {
  auto ref = box("game1", 0, 0, 800, 480);
  // The size is turned into a scale: 1600 / 800 is 2, and below 240 / 480 is 0.5.
  ref->setWidth(1600);
  EXPECT_DOUBLE_EQ(ref->scaleX(), 2);
  EXPECT_DOUBLE_EQ(ref->scaleY(), 1);
  ref->setHeight(240);
  EXPECT_DOUBLE_EQ(ref->scaleX(), 2);
  EXPECT_DOUBLE_EQ(ref->scaleY(), 0.5);
  EXPECT_DOUBLE_EQ(ref->width(), 1600);
  EXPECT_DOUBLE_EQ(ref->height(), 240);
}

TEST(Node, DepthOrderChanges) {
  auto root = std::make_shared<rt::Node>("root");
  auto& a = root->addChild(box("a", 0, 0, 1, 1));
  auto& b = root->addChild(box("b", 0, 0, 1, 1));
  auto& c = root->addChild(box("c", 0, 0, 1, 1));
  // The order goes from a b c to b c a, back to a b c, then to a c b; the other children close up
  // around the moved one.
  root->bringToFront(&a);
  EXPECT_EQ(root->childAt(2), &a);
  root->setChildIndex(&a, 0);
  EXPECT_EQ(root->childAt(0), &a);
  root->setChildIndex(&c, 1);
  EXPECT_EQ(root->childAt(1), &c);
  EXPECT_EQ(root->childAt(2), &b);
  EXPECT_EQ(root->find("c"), &c);
  // A node can't be added below itself: root already holds a, so this would close a ring.
  EXPECT_THROW(a.addChild(root), std::invalid_argument);
}

TEST(Node, RotationIsKeptInHalfOpenRange) {
  auto n = std::make_shared<rt::Node>();
  struct Case { double in, out; };
  // The range leaves out -180 and includes 180. Whole turns are added or taken off: 190 - 360 is
  // -170, and -450 + 360 is -90.
  for (Case c : {Case{90, 90}, Case{180, 180}, Case{190, -170}, Case{-180, 180}, Case{360, 0}, Case{-450, -90}}) {
    n->setRotation(c.in);
    EXPECT_DOUBLE_EQ(n->rotation(), c.out) << c.in;
  }
}
