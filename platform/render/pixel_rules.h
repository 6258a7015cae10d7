#pragma once
// The rules both drawers keep when they turn render commands into pixels: which
// pixels a command may cover, how far a glow reaches, how a colour transform
// maps a channel. The CPU compositor and the GL renderer use these very
// functions, so a screenshot and the window agree pixel for pixel, and the
// pixel-exact overlap test that draws with the compositor sees what the player sees.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/render_list.h"

namespace rt::pixels {

// Pixels of a target: [x0, x1) × [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  Box intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  Box unite(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  Box grow(int dx, int dy) const { return {x0 - dx, y0 - dy, x1 + dx, y1 + dy}; }
};

// Keeps far-away coordinates from overflowing int; nothing that big is drawn.
// NaN counts as 0, infinities as far away on their side.
inline constexpr double kFar = 1 << 28;
inline int toInt(double v) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -kFar, kFar)); }

inline bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The command's rectangle, origin at its top left, and the matrix from it to the target.
inline Rect commandRect(const RenderCommand& c) { return {0, 0, c.srcW, c.srcH}; }
inline Matrix commandMatrix(const RenderCommand& c) {
  if (c.kind == RenderCommand::Kind::Fill) return c.matrix * Matrix::translation(c.srcX, c.srcY);
  return c.matrix;
}

// The pixels a rectangle of target units touches.
inline Box pixelBounds(const Rect& r) {
  if (r.isEmpty()) return {};
  return {toInt(std::floor(r.x)), toInt(std::floor(r.y)), toInt(std::ceil(r.right())), toInt(std::ceil(r.bottom()))};
}

// The pixels whose centres a command may cover.
inline Box commandBox(const RenderCommand& c) {
  if (!(c.srcW > 0 && c.srcH > 0)) return {};
  Matrix m = commandMatrix(c);
  if (!finite(m)) return {};
  return pixelBounds(m.transformRect(commandRect(c)));
}

// A colour transform on one 0..255 channel value, rounded and clamped.
inline uint8_t transformChannel(double v, double mul, double off) {
  return static_cast<uint8_t>(std::clamp(std::lround(v * mul + off), 0L, 255L));
}

// Glows: `quality` box passes, blur capped as the art tools cap it (which also
// bounds the size of a layer), each pass spreading this far.
inline int glowPasses(const GlowFilter& g) { return std::clamp(g.quality, 1, 15); }
inline double glowBlur(double b) { return std::clamp(std::isfinite(b) ? b : 0.0, 0.0, 255.0); }
inline int boxReach(double width) { return width <= 1 ? 0 : static_cast<int>(std::ceil((width - 1) / 2)); }

// How far a group's glow reaches beyond what it draws.
inline void glowMargin(const RenderCommand& begin, int& mx, int& my) {
  mx = my = 0;
  if (!begin.hasGlow) return;
  const int passes = glowPasses(begin.glow);
  mx = passes * boxReach(glowBlur(begin.glow.blurX));
  my = passes * boxReach(glowBlur(begin.glow.blurY));
}

// The target pixels a group can touch, glow included; `end` becomes the index of
// its EndGroup (or the list's size when it is missing).
inline Box groupExtent(const std::vector<RenderCommand>& cmds, size_t begin, size_t& end) {
  Box r;
  size_t i = begin + 1;
  while (i < cmds.size() && cmds[i].kind != RenderCommand::Kind::EndGroup) {
    if (cmds[i].kind == RenderCommand::Kind::BeginGroup) {
      size_t inner = i;
      r = r.unite(groupExtent(cmds, i, inner));
      i = inner + 1;
      continue;
    }
    r = r.unite(commandBox(cmds[i]));
    ++i;
  }
  end = i;
  int mx, my;
  glowMargin(cmds[begin], mx, my);
  return r.empty() ? r : r.grow(mx, my);
}

}  // namespace rt::pixels
