#pragma once
// An RGBA8 picture with straight (not premultiplied) alpha, as PNG stores it.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pack {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
  uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3]; }
  // Copies `src` with its top-left corner at (x, y); the caller keeps it inside.
  void blit(const Image& src, int x, int y);
};

// Throws PackError naming the file.
Image readPng(const std::filesystem::path& file);
void writePng(const std::filesystem::path& file, const Image& image);
// Lossless WebP: every pixel as it is, bar the colour under fully
// transparent pixels, which premultiplied drawing never shows.
void writeWebp(const std::filesystem::path& file, const Image& image);

}  // namespace pack
