/*
 * Builds input textures and render commands for drawing tests and checks the pixels that come out.
 * Straight colours are premultiplied as they are stored, in the byte order red, green, blue,
 * alpha. Reading back does not undo that, so expected colours have to be premultiplied too. The
 * command builders set only the fields their kind needs and leave the rest at their defaults.
 */
#pragma once
// Small pictures for drawing tests: textures built from straight 0xAARRGGBB
// colours, hand-made render commands, and reading pixels back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/render_list.h"
#include "core/texture.h"

namespace pixels {

// Adding 127 before dividing by 255 rounds to the nearest value. For example 0x80FF8000 has alpha
// 128 and is stored as 128, 64, 0, 128.
inline void put(rt::Texture& t, int x, int y, uint32_t argb) {
  uint32_t a = argb >> 24;
  uint8_t* p = t.pixel(x, y);
  p[0] = static_cast<uint8_t>((((argb >> 16) & 0xFF) * a + 127) / 255);
  p[1] = static_cast<uint8_t>((((argb >> 8) & 0xFF) * a + 127) / 255);
  p[2] = static_cast<uint8_t>(((argb & 0xFF) * a + 127) / 255);
  p[3] = static_cast<uint8_t>(a);
}

// Stores an already premultiplied 0xAARRGGBB.
inline void putRaw(rt::Texture& t, int x, int y, uint32_t argb) {
  uint8_t* p = t.pixel(x, y);
  p[0] = static_cast<uint8_t>(argb >> 16);
  p[1] = static_cast<uint8_t>(argb >> 8);
  p[2] = static_cast<uint8_t>(argb);
  p[3] = static_cast<uint8_t>(argb >> 24);
}

// A w × h texture from rows of straight colours, top row first.
inline rt::Texture texture(int w, int h, const std::vector<uint32_t>& argb) {
  rt::Texture t;
  t.id = rt::Texture::nextId();
  t.resize(w, h);
  // The index runs along each row: at width 3, i = 4 lands on x 1, y 1. `argb` must hold at least
  // w * h colours, as its size is not checked.
  for (int i = 0; i < w * h; ++i) put(t, i % w, i / w, argb[static_cast<size_t>(i)]);
  return t;
}

// The default is fully transparent. Other colours are straight, so a canvas of 0x80FF0000 reads
// back as 0x80800000.
inline rt::Texture canvas(int w, int h, uint32_t argb = 0) {
  return texture(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), argb));
}

// The stored (premultiplied) pixel as 0xAARRGGBB.
inline uint32_t at(const rt::Texture& t, int x, int y) {
  const uint8_t* p = t.pixel(x, y);
  return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// Counts from the low byte: 0 is blue, 1 green, 2 red and 3 alpha.
inline int channel(uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); }

// Each channel is judged by itself, alpha included, and a difference equal to the tolerance still
// passes.
inline ::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(channel(actual, i) - channel(expected, i)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not within " << std::dec
                                           << tolerance << " of " << std::hex << "0x" << expected;
  return ::testing::AssertionSuccess();
}

// Compares the whole target with a picture drawn in characters, each standing
// for a premultiplied 0xAARRGGBB colour.
inline void expectPicture(const rt::Texture& t, const std::vector<std::string>& rows,
                          const std::map<char, uint32_t>& palette, int tolerance = 0) {
  // A size mismatch ends this function before any pixel outside the picture or the rows is read,
  // but the calling test carries on. Pixel mismatches are all reported, each with its position.
  ASSERT_EQ(static_cast<int>(rows.size()), t.height);
  for (int y = 0; y < t.height; ++y) {
    ASSERT_EQ(static_cast<int>(rows[static_cast<size_t>(y)].size()), t.width) << "row " << y;
    // A character absent from the palette makes `at` throw instead of counting as a mismatch.
    for (int x = 0; x < t.width; ++x)
      EXPECT_TRUE(near(at(t, x, y), palette.at(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]), tolerance))
          << "at (" << x << ", " << y << ")";
  }
}

// The source rectangle is in texture pixels. The command keeps only the texture's address, so the
// texture must outlive it and must not be a temporary.
inline rt::RenderCommand quad(const rt::Texture& tex, const rt::Matrix& m, float sx, float sy, float sw, float sh) {
  rt::RenderCommand c;
  c.kind = rt::RenderCommand::Kind::Quad;
  c.texture = &tex;
  c.srcX = sx;
  c.srcY = sy;
  c.srcW = sw;
  c.srcH = sh;
  c.matrix = m;
  return c;
}
inline rt::RenderCommand quad(const rt::Texture& tex, const rt::Matrix& m) {
  return quad(tex, m, 0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height));
}

// A fill has no texture; its rectangle travels in the source fields, narrowed to float.
inline rt::RenderCommand fill(rt::Rect r, uint32_t argb, const rt::Matrix& m = {}) {
  rt::RenderCommand c;
  c.kind = rt::RenderCommand::Kind::Fill;
  c.srcX = static_cast<float>(r.x);
  c.srcY = static_cast<float>(r.y);
  c.srcW = static_cast<float>(r.width);
  c.srcH = static_cast<float>(r.height);
  c.matrix = m;
  c.fill = argb;
  return c;
}

inline rt::RenderCommand beginGroup(rt::BlendMode blend = rt::BlendMode::Normal) {
  rt::RenderCommand c;
  c.kind = rt::RenderCommand::Kind::BeginGroup;
  c.blend = blend;
  return c;
}
inline rt::RenderCommand endGroup() {
  rt::RenderCommand c;
  c.kind = rt::RenderCommand::Kind::EndGroup;
  return c;
}

// Keeps the order given, so a group's contents go between its begin and end commands.
inline rt::RenderList list(std::initializer_list<rt::RenderCommand> cmds) {
  rt::RenderList l;
  for (const auto& c : cmds) l.push(c);
  return l;
}

}  // namespace pixels
