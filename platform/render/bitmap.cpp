/*
 * Keeps a picture in memory as premultiplied RGBA and offers it as straight 0xAARRGGBB for single
 * pixels, filled rectangles, colour searches and PNG files. storeArgb and readArgb convert between
 * the two forms, and pixel access here goes through them. Display nodes are flattened into a
 * render list, which the Compositor blends straight into the texture. setPixel32 and fillRect
 * raise the texture's version after a change, while draw leaves that to the Compositor.
 */
#include "bitmap.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "compositor.h"
#include "core/stage.h"
#include "core/render_tree.h"

// Private copies of the PNG coder (static functions), so they cannot clash with
// any other part of the program that brings its own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace rt {

namespace {

// Premultiplied RGBA bytes from straight 0xAARRGGBB, and back.
void storeArgb(uint8_t* p, uint32_t argb) {
  uint32_t a = argb >> 24;
  // Adding 127 before the division rounds to nearest: 200 at alpha 128 is 25600 / 255, stored as
  // 100.
  auto pre = [a](uint32_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
  p[0] = pre((argb >> 16) & 0xFF);
  p[1] = pre((argb >> 8) & 0xFF);
  p[2] = pre(argb & 0xFF);
  p[3] = static_cast<uint8_t>(a);
}

// Dividing by alpha cannot restore what rounding lost: 100 at alpha 128 reads back as (25500 + 64)
// / 128 = 199, though 200 was written. At alpha 0 the colour is gone, so the result is plain 0.
uint32_t readArgb(const uint8_t* p) {
  uint32_t a = p[3];
  if (a == 255) return 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  if (a == 0) return 0;
  auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return a << 24 | un(p[0]) << 16 | un(p[1]) << 8 | un(p[2]);
}

// The pixel range [lo, hi) whose centres lie in [start, start + length).
void centreRange(double start, double length, int limit, int& lo, int& hi) {
  // Pixel i has its centre at i + 0.5, so the first one inside is ceil(start - 0.5). Start 1.5
  // with length 2 gives [1, 3), as centre 3.5 lies outside. Clamping happens before the cast
  // because a double beyond the range of int has no defined conversion.
  lo = static_cast<int>(std::clamp(std::ceil(start - 0.5), 0.0, static_cast<double>(limit)));
  hi = static_cast<int>(std::clamp(std::ceil(start + length - 0.5), 0.0, static_cast<double>(limit)));
}

void appendBytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(ctx);
  auto* bytes = static_cast<unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Bitmap::Bitmap(int width, int height, bool transparent, uint32_t fillArgb) : transparent_(transparent) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("Bitmap: invalid size " + std::to_string(width) + " x " + std::to_string(height));
  tex_.id = Texture::nextId();
  tex_.resize(width, height);
  // An opaque bitmap holds alpha 255 from the start, and setPixel32 and fillRect force it again;
  // writePng relies on this when it leaves the alpha byte out.
  if (!transparent_) fillArgb |= 0xFF000000u;
  uint8_t px[4];
  storeArgb(px, fillArgb);
  for (size_t i = 0; i < tex_.rgba.size(); i += 4) std::memcpy(&tex_.rgba[i], px, 4);
}

Bitmap::Bitmap(const Bitmap& o) : tex_(o.tex_), transparent_(o.transparent_) { tex_.id = Texture::nextId(); }

Bitmap& Bitmap::operator=(const Bitmap& o) {
  if (this != &o) {
    // The assignment below brings o's id along, so the own one is saved and put back: two bitmaps
    // must not share a texture id.
    uint64_t id = tex_.id;
    tex_ = o.tex_;
    tex_.id = id;
    ++tex_.version;
    transparent_ = o.transparent_;
  }
  return *this;
}

uint32_t Bitmap::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  return readArgb(tex_.pixel(x, y));
}

void Bitmap::setPixel32(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  if (!transparent_) argb |= 0xFF000000u;
  storeArgb(tex_.pixel(x, y), argb);
  changed();
}

void Bitmap::fillRect(const Rect& r, uint32_t argb) {
  if (r.isEmpty()) return;
  if (!transparent_) argb |= 0xFF000000u;
  int x0, x1, y0, y1;
  centreRange(r.x, r.width, width(), x0, x1);
  centreRange(r.y, r.height, height(), y0, y1);
  uint8_t px[4];
  storeArgb(px, argb);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) std::memcpy(tex_.pixel(x, y), px, 4);
  changed();
}

void Bitmap::draw(const Node& source, const Matrix& m, const ColorTransform& ct, BlendMode blend) {
  RenderList list;
  buildRenderList(source, list, m, ct, blend);
  draw(list);
}

void Bitmap::draw(const RenderList& list) {
  // Blending onto alpha 255 keeps 255 exactly, so an opaque bitmap stays opaque.
  Compositor().draw(list, tex_);
}

// Finds the top and bottom matching rows first, then widens left and right row by row. Matches at
// (3, 1) and (7, 4) give x 3, y 1, width 5, height 4. A `color` with bits outside `mask` can equal
// no masked pixel, so the result is then empty, or the whole bitmap when findColor is false.
Rect Bitmap::colorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
  int w = width(), h = height();
  auto match = [&](int x, int y) { return ((readArgb(tex_.pixel(x, y)) & mask) == color) == findColor; };
  auto rowHas = [&](int y) {
    for (int x = 0; x < w; ++x)
      if (match(x, y)) return true;
    return false;
  };
  int top = 0;
  while (top < h && !rowHas(top)) ++top;
  // Past this point row `top` has a match, which is what ends the upward search for `bottom`.
  if (top == h) return {};
  int bottom = h - 1;
  while (!rowHas(bottom)) --bottom;
  // These start values mean nothing found yet. Each row then looks only at columns that would
  // widen the range, so pixels already enclosed are not read again.
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < left; ++x)
      if (match(x, y)) {
        left = x;
        break;
      }
    for (int x = w - 1; x > right; --x)
      if (match(x, y)) {
        right = x;
        break;
      }
  }
  return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left + 1),
          static_cast<double>(bottom - top + 1)};
}

void Bitmap::writePng(const std::filesystem::path& path) const {
  int w = width(), h = height(), comp = transparent_ ? 4 : 3;
  std::vector<unsigned char> straight(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(comp));
  unsigned char* o = straight.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t argb = readArgb(tex_.pixel(x, y));
      *o++ = static_cast<unsigned char>(argb >> 16);
      *o++ = static_cast<unsigned char>(argb >> 8);
      *o++ = static_cast<unsigned char>(argb);
      if (comp == 4) *o++ = static_cast<unsigned char>(argb >> 24);
    }
  std::vector<unsigned char> png;
  if (!stbi_write_png_to_func(appendBytes, &png, w, h, comp, straight.data(), w * comp))
    throw std::runtime_error(path.string() + ": cannot encode the picture");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so a full disk shows up in the check that follows.
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot write the file");
}

Bitmap Bitmap::fromPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read the file");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) throw std::runtime_error(path.string() + ": the file is empty");
  int w = 0, h = 0, channels = 0;
  // The four channels asked for give grey and RGB files an alpha of 255, while `channels` still
  // reports the file's own count. The pointer frees the pixels on the throwing paths too.
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4), stbi_image_free);
  if (!data) throw std::runtime_error(path.string() + ": not a readable PNG (" + stbi_failure_reason() + ")");
  if (w > kMaxSide || h > kMaxSide)
    throw std::runtime_error(path.string() + ": the picture is too large");
  // Two channels are grey with alpha, four are RGB with alpha; one and three have none.
  bool alpha = channels == 2 || channels == 4;
  Bitmap bm(w, h, alpha, 0);
  const unsigned char* p = data.get();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, p += 4)
      storeArgb(bm.tex_.pixel(x, y), uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
  return bm;
}

Bitmap snapshot(const Stage& stage) {
  // Bitmap refuses a side below 1, so a stage without size yields a picture one pixel wide or high
  // instead of an exception.
  Bitmap bm(std::max(1, stage.stageWidth()), std::max(1, stage.stageHeight()), false, stage.background());
  RenderList list;
  buildStageList(stage, list);
  bm.draw(list);
  return bm;
}

}  // namespace rt
