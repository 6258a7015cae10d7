#include "stb_pictures.h"

#include <climits>
#include <cstdint>
#include <string>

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

// The decoder copies each IDAT chunk's data into a buffer it makes on the
// first chunk that has data; an empty one before it copies into no buffer at
// all (undefined, though a copy of nothing). Empty IDAT chunks carry nothing,
// so a PNG is handed over without them.
std::string withoutEmptyIdat(const std::string& bytes) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.compare(0, 8, kSignature, 8) != 0) return bytes;
  const auto be32 = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 3]));
  };
  std::string out = bytes.substr(0, 8);
  size_t at = 8;
  bool dropped = false;
  while (at + 12 <= bytes.size()) {
    const uint64_t length = be32(at);
    if (at + 12 + length > bytes.size()) break;
    if (length == 0 && bytes.compare(at + 4, 4, "IDAT") == 0) {
      dropped = true;
    } else {
      out.append(bytes, at, static_cast<size_t>(12 + length));
    }
    at += static_cast<size_t>(12 + length);
  }
  if (!dropped) return bytes;
  out.append(bytes, at, std::string::npos);
  return out;
}

}  // namespace

PictureResult StbPictures::decodeNow(const std::string& received, const PictureLimits& limits) {
  PictureResult r;
  if (received.size() > limits.maxBytes) {
    r.error = "a picture of " + std::to_string(received.size()) + " bytes is over the limit";
    return r;
  }
  const std::string bytes = withoutEmptyIdat(received);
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
