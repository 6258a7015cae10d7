#pragma once
// A decoded picture as what a node draws: it owns its pixels, shown at
// `width` × `height` units from the node's origin (the picture's own size in
// pixels unless told otherwise). Touches hit it wherever it is not transparent.

#include <memory>

#include "graphic.h"
#include "services/picture.h"
#include "texture.h"

namespace rt {

class PictureContent final : public Content {
 public:
  PictureContent(DecodedPicture picture, double width, double height);
  explicit PictureContent(DecodedPicture picture)
      : PictureContent(std::move(picture), 0, 0) {}
  Rect bounds() const override { return graphic_.bounds; }
  bool hits(Point p) const override;
  void render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const override;
  const Texture& texture() const { return *texture_; }

 private:
  std::unique_ptr<Texture> texture_;
  Graphic graphic_;
};

}  // namespace rt
