#include "hit_test.h"

#include <algorithm>

#include "core/node.h"
#include "core/render_tree.h"
#include "render/bitmap.h"

namespace puzzles {

namespace {

// The top of the node's display tree, or null for a node that stands alone.
const rt::Node* rootOf(const rt::Node& n) {
  const rt::Node* r = &n;
  while (r->parent()) r = r->parent();
  return r == &n ? nullptr : r;
}

void checkAccurracy(double accurracy) {
  if (!(accurracy > 0)) throw ArgumentError(5001, "ArgumentError: Error #5001: Invalid value for accurracy");
}

// Every pixel the object draws, whatever its colour, becomes opaque pure red...
const rt::ColorTransform kRed{1, 1, 1, 1, 255, -255, -255, 255};
// ...and the second object opaque white, so that with the difference blend it
// turns black to white and red to cyan: cyan marks the pixels both draw.
const rt::ColorTransform kWhite{1, 1, 1, 1, 255, 255, 255, 255};
constexpr uint32_t kBoth = 0xFF00FFFF;

}  // namespace

bool HitTest::complexHitTestObject(const rt::Node& target1, const rt::Node& target2, double accurracy) {
  return complexIntersectionRectangle(target1, target2, accurracy).width != 0;
}

rt::Rect HitTest::intersectionRectangle(const rt::Node& target1, const rt::Node& target2) {
  const rt::Node* root = rootOf(target1);
  if (!root || root != rootOf(target2) || !target1.hitTestObject(target2)) return {};
  rt::Rect b1 = target1.bounds(root), b2 = target2.bounds(root);
  double x = std::max(b1.x, b2.x), y = std::max(b1.y, b2.y);
  return {x, y, std::min(b1.right() - x, b2.right() - x), std::min(b1.bottom() - y, b2.bottom() - y)};
}

rt::Rect HitTest::complexIntersectionRectangle(const rt::Node& target1, const rt::Node& target2,
                                               double accurracy) {
  checkAccurracy(accurracy);
  if (!target1.hitTestObject(target2)) return {};
  rt::Rect hit = intersectionRectangle(target1, target2);
  if (hit.width * accurracy < 1 || hit.height * accurracy < 1) return {};

  rt::Bitmap test(static_cast<int>(hit.width * accurracy), static_cast<int>(hit.height * accurracy), false, 0);
  test.draw(target1, getDrawMatrix(target1, hit, accurracy), kRed);
  test.draw(target2, getDrawMatrix(target2, hit, accurracy), kWhite, rt::BlendMode::Difference);
  rt::Rect r = test.colorBoundsRect(0xFFFFFFFF, kBoth);
  if (r.isEmpty()) return {};
  if (accurracy != 1) r = {r.x / accurracy, r.y / accurracy, r.width / accurracy, r.height / accurracy};
  r.x += hit.x;
  r.y += hit.y;
  return r;
}

void HitTest::readAhead(const rt::Node& target) {
  rt::RenderList list;
  rt::buildRenderList(target, list, {});
  for (const rt::RenderCommand& c : list.commands())
    if (c.texture) {
      c.texture->keepOnCpu();
      c.texture->fetch();
    }
}

rt::Matrix HitTest::getDrawMatrix(const rt::Node& target, const rt::Rect& hitRectangle, double accurracy) {
  // The target's own coordinates to its root's, with the test rectangle's
  // corner at the bitmap's origin. On the stage (the game's root, which never
  // moves) this is the target's stage matrix shifted by the corner.
  const rt::Node* root = rootOf(target);
  rt::Matrix m = target.concatenatedMatrix();
  if (root) m = root->concatenatedMatrix().inverted() * m;
  m.tx -= hitRectangle.x;
  m.ty -= hitRectangle.y;
  if (accurracy != 1) m.scale(accurracy, accurracy);
  return m;
}

}  // namespace puzzles
