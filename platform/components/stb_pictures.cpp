#include "stb_pictures.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// What the decoder takes for a JPEG: a start marker, fill bytes (0xFF) allowed before it.
bool looksLikeJpeg(const std::string& b) {
  size_t i = 0;
  while (i < b.size() && static_cast<unsigned char>(b[i]) == 0xFF) ++i;
  return i > 0 && i < b.size() && static_cast<unsigned char>(b[i]) == 0xD8;
}

// The decoder writes a Huffman table's code sizes into room for 256 codes
// without checking that a table of the file has no more: a damaged or hostile
// JPEG overruns it. Every table the decoder reads starts at a marker
// (0xFF 0xC4), so each such pair in the file is read as the decoder would read
// it (bytes past the end count as 0, as there), and a table of more than 256
// codes refuses the file before it is decoded.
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

// The decoder keeps its quantisation tables in memory it does not clear and
// scales every coefficient of a component by the table its frame names, defined
// or not: a JPEG naming a table no DQT segment gave before its first scan is
// decoded with whatever the memory held (and those products can run past int).
// The segments are walked in order up to that scan, as the decoder walks them;
// a segment running past the end is left to the decoder, which refuses it.
bool jpegQuantTablesDefined(const std::string& b) {
  const auto at = [&](size_t i) -> unsigned { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
  size_t p = 0;
  while (at(p) == 0xFF) ++p;
  ++p;  // the start marker
  bool defined[16] = {};
  std::vector<unsigned> used;
  while (p + 1 < b.size()) {
    if (at(p) != 0xFF) {  // the decoder skips bytes between segments too
      ++p;
      continue;
    }
    while (at(p) == 0xFF && p < b.size()) ++p;
    const unsigned marker = at(p++);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a segment
    const size_t length = at(p) << 8 | at(p + 1);
    if (length < 2 || p + length > b.size()) return true;
    const size_t end = p + length;
    if (marker == 0xDA) {
      for (unsigned t : used)
        if (!defined[t]) return false;
      return true;
    }
    if (marker == 0xDB) {
      for (size_t q = p + 2; q < end;) {
        const unsigned precision = at(q) >> 4, id = at(q) & 15;
        defined[id] = true;
        q += 1 + (precision ? 128 : 64);
      }
    } else if (marker >= 0xC0 && marker <= 0xC2) {
      const unsigned components = at(p + 7);
      for (unsigned c = 0; c < components; ++c) used.push_back(at(p + 8 + 3 * c + 2) & 15);
    }
    p = end;
  }
  return true;
}

// A PNG as the decoder is handed it, or why it is refused first ("" when not).
// The decoder walks the chunks up to IEND and, for the image data:
//  - sizes its buffer by a chunk's stated length before it knows the bytes are
//    there (a few bytes claiming 2 GB allocate 2 GB): a chunk running past the
//    end, which the decoder would refuse anyway, is refused before;
//  - inflates the data into a buffer that grows without a bound (a 1 MB
//    download can inflate to a gigabyte): data that inflates to more than the
//    picture's rows can hold is refused (the same inflater, into a buffer of
//    that size);
//  - copies an empty chunk before the first one with data into no buffer at
//    all (undefined, though a copy of nothing): empty IDAT chunks carry
//    nothing and are left out.
struct PngCheck {
  std::string bytes;
  std::string refused;
};

PngCheck checkPng(const std::string& in) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (in.size() < 8 || in.compare(0, 8, kSignature, 8) != 0) return {in, {}};
  const auto be32 = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(in[i + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(in[i + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(in[i + 3]));
  };
  PngCheck out{in.substr(0, 8), {}};
  std::string data;
  uint64_t width = 0, height = 0, channels = 0, depth = 0;
  bool iphone = false, dropped = false;
  size_t at = 8;
  while (at + 8 <= in.size()) {
    const uint64_t length = be32(at);
    const std::string type = in.substr(at + 4, 4);
    if (at + 12 + length > in.size()) return {{}, "the picture is cut short"};
    if (type == "IHDR" && length == 13 && at == 8) {
      width = be32(at + 8);
      height = be32(at + 12);
      depth = static_cast<unsigned char>(in[at + 16]);
      static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
      const unsigned colour = static_cast<unsigned char>(in[at + 17]);
      channels = colour < 7 ? static_cast<uint64_t>(kChannels[colour]) : 0;
    }
    if (type == "CgBI") iphone = true;
    if (type == "IDAT") data.append(in, at + 8, static_cast<size_t>(length));
    if (type == "IDAT" && length == 0) dropped = true;
    else out.bytes.append(in, at, static_cast<size_t>(12 + length));
    at += static_cast<size_t>(12 + length);
    if (type == "IEND") break;
  }
  if (!dropped) out.bytes = in;
  else out.bytes.append(in, at, std::string::npos);
  if (data.empty() || width == 0 || height == 0 || channels == 0 || depth == 0) return out;  // the decoder's to refuse
  // Each row is a filter byte and its pixels; interlaced, the seven passes
  // together have at most twice the rows, each a few bytes longer.
  const uint64_t row = (width * channels * depth + 7) / 8 + 1;
  const uint64_t most = (row + 4) * (2 * height + 8);
  if (most > static_cast<uint64_t>(INT_MAX) || data.size() > static_cast<size_t>(INT_MAX)) return {{}, "the picture is too large"};
  // Left unfilled: only what the data inflates to is ever touched.
  const int room = static_cast<int>(most) + 1;
  std::unique_ptr<char[]> inflated(new char[static_cast<size_t>(room)]);
  const int n = iphone ? stbi_zlib_decode_noheader_buffer(inflated.get(), room, data.data(), static_cast<int>(data.size()))
                       : stbi_zlib_decode_buffer(inflated.get(), room, data.data(), static_cast<int>(data.size()));
  if (n < 0 || static_cast<uint64_t>(n) > most) return {{}, "the picture's data is damaged or larger than the picture"};
  return out;
}

}  // namespace

PictureResult StbPictures::decodeNow(const std::string& received, const PictureLimits& limits) {
  PictureResult r;
  if (received.size() > limits.maxBytes) {
    r.error = "a picture of " + std::to_string(received.size()) + " bytes is over the limit";
    return r;
  }
  PngCheck png = checkPng(received);
  if (!png.refused.empty()) {
    r.error = "the picture cannot be decoded: " + png.refused;
    return r;
  }
  const std::string& bytes = png.bytes;
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    r.error = "not a picture";
    return r;
  }
  // Before the decoder reads anything: even reading the size walks the tables.
  if (looksLikeJpeg(bytes) && !jpegTablesFit(bytes)) {
    r.error = "the picture cannot be decoded: a JPEG table is damaged";
    return r;
  }
  if (looksLikeJpeg(bytes) && !jpegQuantTablesDefined(bytes)) {
    r.error = "the picture cannot be decoded: a JPEG table is missing";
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
