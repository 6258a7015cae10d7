// Flattening the display tree into draw commands.
#include "core/render_tree.h"

#include <gtest/gtest.h>

#include "core/graphic.h"
#include "core/node.h"
#include "core/stage.h"

using rt::BlendMode;
using rt::Matrix;
using rt::Point;
using rt::RenderCommand;
using Kind = rt::RenderCommand::Kind;

namespace {

// A node filling a 10 × 10 square with a colour that names it.
std::shared_ptr<rt::Node> square(uint32_t tag, double x = 0, double y = 0) {
  // The tag sits in the low byte of an opaque colour, where kinds reads it back. Single digits
  // keep the resulting string unambiguous.
  auto n = std::make_shared<rt::Node>();
  n->setContent(std::make_unique<rt::RectShape>(rt::Rect{0, 0, 10, 10}, 0xFF000000u | tag));
  n->setPosition(x, y);
  return n;
}

// Writes the list as a short string: Q for a textured quad, the tag for a fill, brackets for a
// group. A "d" marks the difference blend, right after the bracket for a group and after the item
// for anything else.
std::string kinds(const rt::RenderList& l) {
  std::string s;
  for (const RenderCommand& c : l.commands()) {
    switch (c.kind) {
      case Kind::Quad: s += "Q"; break;
      case Kind::Fill: s += std::to_string(c.fill & 0xFF); break;
      case Kind::BeginGroup: s += c.blend == BlendMode::Difference ? "[d" : "["; break;
      case Kind::EndGroup: s += "]"; break;
    }
    // The opening of a group has already written its "d" above, so it is left out here.
    if (c.kind != Kind::BeginGroup && c.blend == BlendMode::Difference) s += "d";
  }
  return s;
}

void expectPoint(Point p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

}  // namespace

TEST(RenderTree, BackToFrontWithComposedMatrices) {
  auto root = square(1, 100, 100);  // its own position is replaced by the base matrix
  // The root's own alpha and visibility count no more than its position does. The caller decides
  // how the root appears, so even a hidden, fully transparent node can be drawn this way.
  root->setAlpha(0);
  root->setVisible(false);
  auto& a = root->addChild(square(2, 10, 20));
  a.setScaleX(2);
  a.addChild(square(3, 1, 1));
  root->addChild(square(4));

  rt::RenderList l;
  buildRenderList(*root, l, Matrix::translation(5, 5));
  ASSERT_EQ(kinds(l), "1234");
  const auto& c = l.commands();
  expectPoint(c[0].matrix.apply({0, 0}), 5, 5);
  // The terms are the base offset, the position of a, and the content's own point, doubled in x
  // only. The child in the next check sits at x = 1 inside a, so its offset is doubled to 2 as
  // well.
  expectPoint(c[1].matrix.apply({10, 10}), 5 + 10 + 20, 5 + 20 + 10);
  expectPoint(c[2].matrix.apply({0, 0}), 5 + 10 + 2, 5 + 20 + 1);
  expectPoint(c[3].matrix.apply({0, 0}), 5, 5);
  EXPECT_DOUBLE_EQ(c[0].color.alphaMultiplier, 1);

  // The stage list starts afresh, in stage pixels.
  auto stage = std::make_shared<rt::Stage>(800, 480);
  stage->addChild(square(7, 3, 4));
  buildStageList(*stage, l);
  ASSERT_EQ(kinds(l), "7");
  expectPoint(l.commands()[0].matrix.apply({0, 0}), 3, 4);
}

TEST(RenderTree, VisibilityAlphaAndColourTransformsGoDownTheChain) {
  auto root = std::make_shared<rt::Node>();
  auto& hidden = root->addChild(square(1));
  hidden.setVisible(false);
  hidden.addChild(square(2));
  auto& faded = root->addChild(square(3));
  faded.setAlpha(0.5);
  rt::ColorTransform red;
  red.redOffset = 10;
  faded.setColorTransform(red);
  auto& inner = faded.addChild(square(4));
  inner.setAlpha(0.5);
  rt::ColorTransform half;
  half.redMultiplier = 0.5;
  half.redOffset = 4;
  inner.setColorTransform(half);
  root->addChild(square(5)).setAlpha(0);

  rt::RenderList l;
  buildRenderList(*root, l, {});
  // The hidden node takes its visible child 2 with it, and 5 is dropped because its alpha is 0.
  ASSERT_EQ(kinds(l), "34");
  const RenderCommand& deep = l.commands()[1];
  // Alphas multiply down the chain: 0.5 × 0.5 is 0.25. Red becomes 0.5r + 4 in the inner node and
  // the outer adds 10, hence the offset 14; the other order would give 9.
  EXPECT_DOUBLE_EQ(deep.color.alphaMultiplier, 0.25);
  EXPECT_DOUBLE_EQ(deep.color.redMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(deep.color.redOffset, 14);  // the inner transform first, then the outer

  // An alpha offset from the caller shows even nodes at alpha 0, as the overlap test needs.
  rt::ColorTransform solid;
  solid.alphaOffset = 255;
  l.clear();
  buildRenderList(*root, l, {}, solid);
  // The offset brings back 5, whose alpha is 0, but not 1 and 2: invisible nodes stay out whatever
  // the colour transform.
  EXPECT_EQ(kinds(l), "345");
}

TEST(RenderTree, GlowsAndBlendModesMakeGroupsOnlyWhereNeeded) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<rt::Node>()> make;
    BlendMode rootBlend;
    const char* expected;
  };
  auto glow = [] { return rt::GlowFilter{0xFFFFFF, 1, 5, 5, 2, 3}; };
  // A single command can carry its blend itself. A group is needed for a glow, or when several
  // commands must be blended as one picture.
  const Case cases[] = {
      {"glow", [&] {
         auto n = std::make_shared<rt::Node>();
         n->addChild(square(1)).setGlow(glow());
         return n;
       }, BlendMode::Normal, "[1]"},
      {"difference on one command", [] {
         auto n = std::make_shared<rt::Node>();
         n->addChild(square(1)).setBlendMode(BlendMode::Difference);
         return n;
       }, BlendMode::Normal, "1d"},
      {"difference over two", [] {
         auto n = std::make_shared<rt::Node>();
         n->addChild(square(1)).addChild(square(2));
         // addChild returns the child it added, so the chain above ends at square 2; childAt(0)
         // gets back to square 1, which holds both.
         n->childAt(0)->setBlendMode(BlendMode::Difference);
         return n;
       }, BlendMode::Normal, "[d12]"},
      {"difference over one group", [&] {
         auto n = std::make_shared<rt::Node>();
         auto& d = n->addChild(std::make_shared<rt::Node>());
         d.setBlendMode(BlendMode::Difference);
         // The glow opens a group anyway, so the outer node's blend goes onto that group and no
         // second one is wrapped around it.
         d.addChild(square(1)).setGlow(glow());
         return n;
       }, BlendMode::Normal, "[d1]"},
      {"glow on nothing", [&] {
         auto n = std::make_shared<rt::Node>();
         // The glowing node draws nothing, so no empty group may be left in the list.
         n->addChild(std::make_shared<rt::Node>()).setGlow(glow());
         return n;
       }, BlendMode::Normal, ""},
      {"caller's blend over a whole subtree", [] {
         // The caller's blend acts as if it were set on the root: it covers the root's content and
         // its child together.
         auto n = square(1);
         n->addChild(square(2));
         return n;
       }, BlendMode::Difference, "[d12]"},
  };
  for (const Case& c : cases) {
    rt::RenderList l;
    // The tree made here is freed at the end of the statement, so the check below can read only
    // what the commands themselves hold.
    buildRenderList(*c.make(), l, {}, {}, c.rootBlend);
    EXPECT_EQ(kinds(l), c.expected) << c.name;
  }

  // A glow's blur is in target pixels: it grows with the room's scale.
  auto room = std::make_shared<rt::Node>();
  room->setScaleX(2);
  room->setScaleY(3);
  room->addChild(square(1)).setGlow(glow());
  auto stage = std::make_shared<rt::Stage>(100, 100);
  stage->addChild(room);
  rt::RenderList l;
  buildStageList(*stage, l);
  ASSERT_EQ(kinds(l), "[1]");
  EXPECT_TRUE(l.commands()[0].hasGlow);
  // The room's scales turn the blur of 5 into 5 × 2 across and 5 × 3 down. The quality is not a
  // length and stays as it was.
  EXPECT_DOUBLE_EQ(l.commands()[0].glow.blurX, 10);
  EXPECT_DOUBLE_EQ(l.commands()[0].glow.blurY, 15);
  EXPECT_EQ(l.commands()[0].glow.quality, 3);
}

TEST(RenderTree, SpritesMapTheirRegionOntoTheirBounds) {
  rt::Texture atlas;
  atlas.resize(128, 64);
  rt::Graphic g;
  g.bounds = {-10, -5, 40, 20};
  g.texture = &atlas;
  g.srcX = 8;
  g.srcY = 4;
  g.srcW = 80;  // drawn at 2×
  g.srcH = 40;
  auto n = std::make_shared<rt::Node>();
  // The sprite keeps a pointer to the graphic, so the graphic must outlive it, and the texture
  // cleared further down takes effect without a new sprite.
  n->setContent(std::make_unique<rt::Sprite>(&g));

  rt::RenderList l;
  buildRenderList(*n, l, Matrix::translation(100, 0));
  ASSERT_EQ(kinds(l), "Q");
  const RenderCommand& q = l.commands()[0];
  EXPECT_EQ(q.texture, &atlas);
  EXPECT_EQ(q.srcX, 8);
  EXPECT_EQ(q.srcW, 80);
  // The matrix takes points in source pixels, counted from the region's corner and not the
  // atlas's. Its scale is 40 / 80, so (0, 0) lands on the bounds' corner at 100 - 10 = 90, and
  // (80, 40) is 40 further right and 20 lower.
  expectPoint(q.matrix.apply({0, 0}), 90, -5);
  expectPoint(q.matrix.apply({80, 40}), 130, 15);

  g.texture = nullptr;  // not loaded: nothing to draw
  l.clear();
  buildRenderList(*n, l, {});
  EXPECT_TRUE(l.empty());
}

TEST(RenderTree, ChangingAShapesColourRedraws) {
  rt::RectShape shape({0, 0, 1, 1}, 0xFF112233);
  // The version belongs to no single scene, so only the change against an earlier reading means
  // anything. Setting the same colour again must leave it alone, or every repeated call would cost
  // a redraw.
  uint64_t before = rt::sceneVersion();
  shape.setColor(0xFF112233);
  EXPECT_EQ(rt::sceneVersion(), before);
  shape.setColor(0xFF445566);
  EXPECT_GT(rt::sceneVersion(), before);
  EXPECT_EQ(shape.color(), 0xFF445566u);
}

TEST(RenderTree, OnlyChangesThatCanBeSeenOweAFrame) {
  rt::Stage stage(800, 480);
  auto shown = std::make_shared<rt::Node>("shown");
  auto hidden = std::make_shared<rt::Node>("hidden");
  auto parked = std::make_shared<rt::Node>("parked");
  auto inside = std::make_shared<rt::Node>("inside");
  for (auto* n : {shown.get(), parked.get(), inside.get()})
    n->setContent(std::make_unique<rt::RectShape>(rt::Rect{0, 0, 40, 40}, 0xFF336699));
  hidden->setVisible(false);
  stage.addChild(shown);
  stage.addChild(hidden);
  hidden->addChild(inside);
  stage.addChild(parked);
  // At 40 high the panel spans y -600 to -560, wholly above the stage.
  parked->setY(-600);  // above the stage, as a put-away panel
  // The gate compares with what it last let through, so each call to due affects the next answer
  // and the order of the checks matters.
  rt::FrameGate gate;
  rt::RenderList list;
  EXPECT_TRUE(gate.due(stage, list));
  EXPECT_EQ(list.size(), 1u) << "only what lies on the stage is drawn";
  EXPECT_FALSE(gate.due(stage, list));
  // Under a hidden parent, changes move nothing.
  uint64_t v = rt::sceneVersion();
  inside->setRotation(30);
  inside->setX(5);
  EXPECT_EQ(rt::sceneVersion(), v);
  // Off the stage they move the scene but change no command.
  parked->setRotation(45);
  EXPECT_FALSE(gate.due(stage, list));
  // Showing the hidden parent, or moving what is seen, owes a frame.
  hidden->setVisible(true);
  EXPECT_TRUE(gate.due(stage, list));
  shown->setX(10);
  EXPECT_TRUE(gate.due(stage, list));
  EXPECT_TRUE(gate.due(stage, list, true)) << "forced when the target lost its pixels";
  // Only calls that answered true count: the first, the unhidden parent, the move and the forced
  // one. The two that answered false add nothing.
  EXPECT_EQ(gate.frames(), 4u);
}
