#pragma once
// A rasterized picture from the art: where it sits in its atlas, its bounds in
// design units, and a coarse alpha mask for touch hit tests.

#include <cstdint>
#include <string>
#include <vector>

#include "content.h"
#include "geom.h"

namespace rt {

struct Texture;

struct Graphic {
  std::string name;
  Rect bounds;  // in design units, relative to the graphic's origin
  const Texture* texture = nullptr;
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // region in the atlas, in pixels
  // Hit mask at one cell per design unit over `bounds`, row by row, as the
  // index stores it: runs of cells alternating clear and solid, starting
  // clear, kept as where each run ends (cells counted from the top-left).
  // Empty means the whole bounds hit. Hits are found by a search of the ends,
  // so nothing is unpacked at load.
  int maskW = 0, maskH = 0;
  std::vector<uint32_t> mask;

  bool hits(Point local) const;
};

// Draws a Graphic.
class Sprite final : public Content {
 public:
  explicit Sprite(const Graphic* g) : graphic_(g) {}
  const Graphic* graphic() const { return graphic_; }
  Rect bounds() const override { return graphic_->bounds; }
  bool hits(Point p) const override { return graphic_->hits(p); }
  void render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const override;

 private:
  const Graphic* graphic_;
};

}  // namespace rt
