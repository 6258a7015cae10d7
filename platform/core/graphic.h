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
  // Hit mask at one cell per design unit over `bounds`, row by row, a bit per
  // cell (cell i is bit i % 8 of byte i / 8): set where the picture is not
  // transparent. Empty means the whole bounds hit.
  int maskW = 0, maskH = 0;
  std::vector<uint8_t> mask;
  // Packs one byte per cell (non-zero: hit) into `mask`.
  void setMask(int w, int h, const std::vector<uint8_t>& cells);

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
