#pragma once
// Pixel storage that sprites and glyphs are cut from: premultiplied RGBA, 8 bits
// per channel, rows top to bottom. The GL renderer uploads it as it is and uploads
// again whenever `version` changes (the glyph cache grows that way).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace rt {

struct Texture {
  uint64_t id = 0;  // unique for the process
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, premultiplied
  uint32_t version = 0;

  // Pixels that arrive on first use: an atlas page is decoded when something
  // on it is first drawn, so the game starts without decoding every page.
  std::function<void(Texture&)> loader;
  void ensureLoaded() const {
    if (!loader) return;
    auto& self = const_cast<Texture&>(*this);  // textures are never const objects; only their users are
    auto load = std::move(self.loader);
    self.loader = nullptr;
    load(self);
  }

  static uint64_t nextId();
  void resize(int w, int h) {
    width = w; height = h;
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    ++version;
  }
  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace rt
