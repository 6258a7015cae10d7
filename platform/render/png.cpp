/*
 * Turns a texture's premultiplied pixels into straight alpha and writes them through the image
 * library, raising every failure as an exception that starts with the file's path.
 */
#include "png.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace rt {

void writePng(const Texture& t, const std::filesystem::path& file) {
  if (t.width <= 0 || t.height <= 0) throw std::runtime_error(file.string() + ": nothing to write, the image is empty");
  std::vector<uint8_t> px(t.rgba.size());
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    uint8_t a = t.rgba[i + 3];
    // Dividing by alpha undoes the premultiplication, and a / 2 rounds to nearest: 64 at alpha 128
    // gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero.
    for (int c = 0; c < 3; ++c)
      px[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (t.rgba[i + c] * 255 + a / 2) / a));
    px[i + 3] = a;
  }
  if (!stbi_write_png(file.string().c_str(), t.width, t.height, 4, px.data(), t.width * 4))
    throw std::runtime_error(file.string() + ": cannot write the PNG file");
}

}  // namespace rt
