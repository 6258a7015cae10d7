#include "atlas_page.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

// A private copy of the decoder (static functions), so it cannot clash with any
// other part of the program that brings its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "loader.h"
#include "core/texture.h"

namespace rt {

void loadAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                   int height) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(displayName + ": cannot read the file");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) throw AssetError(displayName + ": the file is empty");

  int w = 0, h = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4), stbi_image_free);
  if (!data) throw AssetError(displayName + ": not a readable PNG (" + stbi_failure_reason() + ")");
  if (w != width || h != height)
    throw AssetError(displayName + ": the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels, the index says " + std::to_string(width) + " x " + std::to_string(height));

  tex.resize(w, h);
  const unsigned char* src = data.get();
  for (size_t i = 0, n = tex.rgba.size(); i < n; i += 4) {
    const unsigned a = src[i + 3];
    for (size_t c = 0; c < 3; ++c) tex.rgba[i + c] = static_cast<uint8_t>((src[i + c] * a + 127) / 255);
    tex.rgba[i + 3] = static_cast<uint8_t>(a);
  }
}

void deferAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                    int height) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(displayName + ": cannot read the file");
  unsigned char head[64] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(head, static_cast<int>(in.gcount()), &w, &h, &channels))
    throw AssetError(displayName + ": not a readable PNG (" + stbi_failure_reason() + ")");
  if (w != width || h != height)
    throw AssetError(displayName + ": the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels, the index says " + std::to_string(width) + " x " + std::to_string(height));
  tex.width = width;
  tex.height = height;
  tex.loader = [file, displayName, width, height](Texture& t) {
    try {
      loadAtlasPage(t, file, displayName, width, height);
    } catch (const AssetError& e) {
      std::cerr << "escape-room: " << e.what() << "\n";
      t.rgba.clear();
    }
  };
}

}  // namespace rt
