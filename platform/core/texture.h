#pragma once
// Pixel storage that sprites and glyphs are cut from: premultiplied RGBA, 8 bits
// per channel, rows top to bottom. The GL renderer uploads it as it is and uploads
// again whenever `version` changes (the glyph cache grows that way).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

struct Texture {
  uint64_t id = 0;  // unique for the process
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, premultiplied
  uint32_t version = 0;

  // Where pixels that are not here come from: an atlas page is decoded when
  // something on it is first drawn, away from the frame that draws it, and a
  // renderer that holds its own copy may let the pixels here go again.
  class Source {
   public:
    virtual ~Source() = default;
    // Starts bringing the pixels without waiting; true once they are in `rgba`.
    virtual bool fetch(Texture& t) = 0;
    // Brings them now, waiting for them if need be; false when they cannot
    // come now (a page the browser has not delivered yet).
    virtual bool wait(Texture& t) = 0;
    // Whether `rgba` may go once a renderer holds the pixels: they can be
    // brought again.
    virtual bool reloadable() const { return true; }
  };
  std::shared_ptr<Source> source;
  // The CPU draws from these pixels too (the compositor: the pixel-exact
  // overlap test, the hints' pictures): once here they stay, so that drawing
  // there again never waits for the page to be decoded on the game's thread.
  bool keptOnCpu = false;

  bool hasPixels() const { return !rgba.empty(); }
  // Asks for the pixels without waiting; true when they are here.
  // (Textures are never const objects, only their users are: the pixels are
  // a cache of the source.)
  bool fetch() const { return hasPixels() || (source && source->fetch(const_cast<Texture&>(*this))); }
  // Brings the pixels now (drawing on the CPU needs them at once).
  void ensureLoaded() const {
    if (hasPixels() || !source) return;
    source->wait(const_cast<Texture&>(*this));
  }
  // The CPU draws from the pixels: once here they stay.
  void keepOnCpu() const { const_cast<Texture&>(*this).keptOnCpu = true; }
  // A renderer holds the pixels: the copy here goes when it can come again
  // and the CPU does not draw from it.
  void release() const {
    if (!source || !source->reloadable() || keptOnCpu) return;
    auto& self = const_cast<Texture&>(*this);
    self.rgba.clear();
    self.rgba.shrink_to_fit();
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
