#pragma once
// An offscreen picture the game can draw display nodes into and read back pixel
// by pixel: the pixel-exact overlap test and screenshots use it.
//
// Pixels are kept premultiplied, as the compositor draws them, and read and
// written as 0xAARRGGBB with straight alpha; a colour written with partial alpha
// therefore reads back rounded. An opaque bitmap keeps alpha at 255 everywhere.

#include <cstdint>
#include <filesystem>

#include "core/geom.h"
#include "core/paint.h"
#include "core/render_list.h"
#include "core/texture.h"

namespace rt {

class Node;
class Stage;

class Bitmap {
 public:
  // Largest side accepted, a guard against sizes computed from bad input.
  static constexpr int kMaxSide = 16384;

  // Throws std::invalid_argument when a side is not in 1..kMaxSide.
  Bitmap(int width, int height, bool transparent = true, uint32_t fillArgb = 0xFFFFFFFF);
  // A copy is a picture of its own, with its own texture id.
  Bitmap(const Bitmap& o);
  Bitmap& operator=(const Bitmap& o);
  Bitmap(Bitmap&&) noexcept = default;
  Bitmap& operator=(Bitmap&&) noexcept = default;

  int width() const { return tex_.width; }
  int height() const { return tex_.height; }
  bool transparent() const { return transparent_; }
  Rect rect() const { return {0, 0, static_cast<double>(width()), static_cast<double>(height())}; }

  // Outside the bitmap: reads 0, writes nothing.
  uint32_t getPixel32(int x, int y) const;
  void setPixel32(int x, int y, uint32_t argb);
  // Replaces (does not blend) the pixels whose centres lie in `r`.
  void fillRect(const Rect& r, uint32_t argb);

  // Draws `source` and its descendants with `m` as the source's matrix; the
  // source's own transform, alpha, colour transform, blend mode, glow and
  // visibility are replaced by the arguments.
  void draw(const Node& source, const Matrix& m, const ColorTransform& ct = {}, BlendMode blend = BlendMode::Normal);
  void draw(const RenderList& list);

  // The smallest rectangle enclosing every pixel whose (getPixel32 & mask) equals
  // `color` (or, with findColor false, differs from it); empty when none does.
  Rect colorBoundsRect(uint32_t mask, uint32_t color, bool findColor = true) const;

  // Throws std::runtime_error naming the file when it cannot be written or read.
  void writePng(const std::filesystem::path& path) const;
  // A bitmap from a PNG file: opaque when the file has no alpha channel.
  static Bitmap fromPng(const std::filesystem::path& path);

  // The pixels as a texture, so a bitmap can also be drawn as a picture.
  const Texture& texture() const { return tex_; }

 private:
  void changed() { ++tex_.version; }

  Texture tex_;
  bool transparent_;
};

// The stage as the player sees it: an opaque bitmap of the stage's size in its
// background colour, with the display tree drawn over it.
Bitmap snapshot(const Stage& stage);

}  // namespace rt
