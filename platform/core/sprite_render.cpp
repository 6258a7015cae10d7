/*
 * Draws a sprite as one textured Quad, stretched from its source pixels to the graphic's bounds.
 */
#include "graphic.h"
#include "render_list.h"

namespace rt {

void Sprite::render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const {
  const Graphic& g = *graphic_;
  // Past this check srcW and srcH are positive, so the scaling below never divides by zero.
  if (!g.texture || g.srcW <= 0 || g.srcH <= 0 || g.bounds.isEmpty()) return;
  RenderCommand c;
  c.kind = RenderCommand::Kind::Quad;
  c.texture = g.texture;
  c.srcX = static_cast<float>(g.srcX);
  c.srcY = static_cast<float>(g.srcY);
  c.srcW = static_cast<float>(g.srcW);
  c.srcH = static_cast<float>(g.srcH);
  // The region's pixels cover the graphic's bounds in design units.
  c.matrix = m * Matrix::translation(g.bounds.x, g.bounds.y) *
             Matrix::scaling(g.bounds.width / g.srcW, g.bounds.height / g.srcH);
  c.color = ct;
  // Builder passes Normal here and applies the node's own mode afterwards, in finish().
  c.blend = blend;
  out.push(c);
}

}  // namespace rt
