#include "content.h"
#include "node.h"
#include "render_list.h"

namespace rt {

void RectShape::setColor(uint32_t argb) {
  if (argb_ == argb) return;
  argb_ = argb;
  touchScene();
}

void RectShape::render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const {
  if (rect_.isEmpty()) return;
  // A transparent hit area draws nothing, unless a transform gives it alpha.
  if ((argb_ >> 24) == 0 && ct.alphaOffset <= 0) return;
  RenderCommand c;
  c.kind = RenderCommand::Kind::Fill;
  c.srcX = static_cast<float>(rect_.x);
  c.srcY = static_cast<float>(rect_.y);
  c.srcW = static_cast<float>(rect_.width);
  c.srcH = static_cast<float>(rect_.height);
  c.matrix = m;
  c.color = ct;
  c.blend = blend;
  c.fill = argb_;
  out.push(c);
}

}  // namespace rt
