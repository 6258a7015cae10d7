#pragma once
// What a leaf of the display tree draws: a sprite, a text field or a plain shape.

#include <cstdint>
#include <memory>

#include "geom.h"
#include "paint.h"

namespace rt {

class RenderList;

class Content {
 public:
  virtual ~Content() = default;
  // Bounds in the node's own coordinates.
  virtual Rect bounds() const = 0;
  // Whether the drawn shape covers a local point (used for touch hit tests).
  virtual bool hits(Point local) const = 0;
  // Emits draw commands; `m` maps local coordinates to the target.
  virtual void render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const = 0;
};

// A filled rectangle: used for hit areas, overlays and test fixtures.
class RectShape final : public Content {
 public:
  RectShape(Rect r, uint32_t argb) : rect_(r), argb_(argb) {}
  Rect bounds() const override { return rect_; }
  bool hits(Point p) const override { return rect_.contains(p); }
  void render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const override;
  uint32_t color() const { return argb_; }
  void setColor(uint32_t argb);

 private:
  Rect rect_;
  uint32_t argb_;
};

}  // namespace rt
