/*
 * Puts a decoded picture's pixels into a texture of its own and a graphic spanning it whole, which
 * is drawn through a temporary Sprite.
 */
#include "picture_content.h"

namespace rt {

PictureContent::PictureContent(DecodedPicture picture, double width, double height)
    : texture_(std::make_unique<Texture>()) {
  texture_->id = Texture::nextId();
  texture_->width = picture.width;
  texture_->height = picture.height;
  texture_->rgba = std::move(picture.rgba);
  texture_->version = 1;
  // A raw pointer: texture_ must live as long as graphic_ is used.
  graphic_.texture = texture_.get();
  graphic_.srcW = picture.width;
  graphic_.srcH = picture.height;
  // Each axis falls back to the pixel size separately.
  graphic_.bounds = {0, 0, width > 0 ? width : picture.width, height > 0 ? height : picture.height};
}

bool PictureContent::hits(Point p) const {
  const Rect& b = graphic_.bounds;
  if (!b.contains(p) || texture_->width <= 0 || texture_->height <= 0) return false;
  // With bounds 50 wide over 100 pixels, x = 25 reads column 50; the clamp below keeps edge
  // results inside the texture.
  int px = static_cast<int>((p.x - b.x) / b.width * texture_->width);
  int py = static_cast<int>((p.y - b.y) / b.height * texture_->height);
  px = std::clamp(px, 0, texture_->width - 1);
  py = std::clamp(py, 0, texture_->height - 1);
  return texture_->pixel(px, py)[3] > 0;
}

void PictureContent::render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const {
  Sprite(&graphic_).render(out, m, ct, blend);
}

}  // namespace rt
