#include "stb_pictures.h"

#include <climits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace rt {

namespace {

// The decoder writes a Huffman table's code sizes into room for 256 codes
// without checking that a table of the file has no more: a damaged or hostile
// JPEG overruns it. Every table the decoder reads starts at a marker
// (0xFF 0xC4), so each such pair in the file is read as the decoder would read
// it (bytes past the end count as 0, as there), and a table of more than 256
// codes refuses the file before it is decoded.
// What the decoder takes for a JPEG: a start marker, fill bytes (0xFF) allowed before it.
bool looksLikeJpeg(const std::string& b) {
  size_t i = 0;
  while (i < b.size() && static_cast<unsigned char>(b[i]) == 0xFF) ++i;
  return i > 0 && i < b.size() && static_cast<unsigned char>(b[i]) == 0xD8;
}

bool jpegTablesFit(const std::string& bytes) {
  const auto at = [&](size_t i) -> unsigned { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  for (size_t m = 0; m + 1 < bytes.size(); ++m) {
    if (at(m) != 0xFF || at(m + 1) != 0xC4) continue;
    size_t p = m + 2;
    long left = static_cast<long>(at(p) << 8 | at(p + 1)) - 2;
    p += 2;
    while (left > 0) {
      const unsigned q = at(p++);
      if ((q >> 4) > 1 || (q & 15) > 3) break;  // refused by the decoder itself
      long codes = 0;
      for (int i = 0; i < 16; ++i) codes += at(p++);
      if (codes > 256) return false;
      p += static_cast<size_t>(codes);
      left -= 17 + codes;
    }
  }
  return true;
}

}  // namespace

PictureResult StbPictures::decodeNow(const std::string& bytes, const PictureLimits& limits) {
  PictureResult r;
  if (bytes.size() > limits.maxBytes) {
    r.error = "a picture of " + std::to_string(bytes.size()) + " bytes is over the limit";
    return r;
  }
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    r.error = "not a picture";
    return r;
  }
  // Before the decoder reads anything: even reading the size walks the tables.
  if (looksLikeJpeg(bytes) && !jpegTablesFit(bytes)) {
    r.error = "the picture cannot be decoded: a JPEG table is damaged";
    return r;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &n)) {
    r.error = "not a picture";
    return r;
  }
  if (std::string why = pictureTooLarge(w, h, limits); !why.empty()) {
    r.error = why;
    return r;
  }
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!px) {
    r.error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
    return r;
  }
  r.picture.width = w;
  r.picture.height = h;
  size_t count = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  r.picture.rgba.assign(px, px + count);
  stbi_image_free(px);
  for (size_t i = 0; i < count; i += 4) {
    unsigned a = r.picture.rgba[i + 3];
    for (size_t c = 0; c < 3; ++c) r.picture.rgba[i + c] = static_cast<uint8_t>((r.picture.rgba[i + c] * a + 127) / 255);
  }
  r.ok = true;
  return r;
}

PictureId StbPictures::decode(std::string bytes, const PictureLimits& limits,
                              std::function<void(const PictureResult&)> done) {
  PictureId id = next_++;
  owed_->insert(id);
  // Decoded now, answered at the next turn: the caller never hears back inside decode().
  auto result = std::make_shared<PictureResult>(decodeNow(bytes, limits));
  post_([owed = owed_, id, result, done = std::move(done)] {
    if (owed->erase(id) == 0) return;
    if (done) done(*result);
  });
  return id;
}

}  // namespace rt
