/*
 * Moves pictures between PNG files, memory and WebP files, and copies one picture into another. In
 * memory the rows are tightly packed at four bytes a pixel, which is why the stride is always the
 * width times 4. Failures in the codecs or in writing become a PackError that starts with the
 * file's path.
 */
#include "image.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <webp/encode.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include "pack_error.h"

namespace pack {

// Overwrites the target, alpha included, with no blending. Nothing is clipped: a source that
// sticks out would wrap into the next row or run past the buffer.
void Image::blit(const Image& src, int x, int y) {
  const size_t rowBytes = static_cast<size_t>(src.width) * 4;
  for (int row = 0; row < src.height; ++row) {
    const uint8_t* from = &src.rgba[static_cast<size_t>(row) * rowBytes];
    uint8_t* to = &rgba[(static_cast<size_t>(y + row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    std::memcpy(to, from, rowBytes);
  }
}

Image readPng(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes the decoder deliver RGBA whatever the file holds; `channels` receives the
  // file's own count and is not used. The smart pointer frees the pixels on every way out.
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &w, &h, &channels, 4), stbi_image_free);
  if (!data) throw PackError(file.string() + ": cannot read the PNG: " + stbi_failure_reason());
  Image img(w, h);
  std::memcpy(img.rgba.data(), data.get(), img.rgba.size());
  return img;
}

void writePng(const std::filesystem::path& file, const Image& image) {
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    throw PackError(file.string() + ": cannot write the PNG");
}

}  // namespace pack

namespace pack {

void writeWebp(const std::filesystem::path& file, const Image& image) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 6) || !WebPPictureInit(&picture))
    throw PackError(file.string() + ": the WebP encoder does not start (libwebp version?)");
  config.exact = 0;
  // Must be set before the import, so that the pixels are kept as ARGB and not converted to YUV,
  // which would lose colour detail.
  picture.use_argb = 1;
  picture.width = image.width;
  picture.height = image.height;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  bool ok = WebPPictureImportRGBA(&picture, image.rgba.data(), image.width * 4) && WebPEncode(&config, &picture);
  // The encoder's memory is released before a failure is thrown, and the output is copied out
  // before its writer is cleared.
  WebPPictureFree(&picture);
  std::string bytes;
  if (ok) bytes.assign(reinterpret_cast<const char*>(writer.mem), writer.size);
  WebPMemoryWriterClear(&writer);
  if (!ok) throw PackError(file.string() + ": cannot encode the page as WebP");
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a file that could not be opened, since writing to it leaves the stream failed.
  if (!out) throw PackError(file.string() + ": cannot write");
}

}  // namespace pack
