#pragma once
// An atlas page that counts how it is brought, as a page decoded on a worker
// is: asked for without waiting, a decoding starts and its pixels (one
// colour) come at the next ask; waited for, the game's thread waits for them.

#include <cstdint>

#include "core/texture.h"
#include "pixels.h"

namespace pixels {

struct WorkerPage : rt::Texture::Source {
  explicit WorkerPage(uint32_t argb = 0xFFFFFFFF) : colour(argb) {}
  uint32_t colour;
  int decodings = 0, waits = 0;
  bool decoding = false;

  bool fetch(rt::Texture& t) override {
    if (!decoding) {
      decoding = true;
      ++decodings;
      return false;
    }
    decoding = false;
    fill(t);
    return true;
  }
  bool wait(rt::Texture& t) override {
    ++waits;
    decodings += decoding ? 0 : 1;
    decoding = false;
    fill(t);
    return true;
  }
  void fill(rt::Texture& t) const { t.rgba = canvas(t.width, t.height, colour).rgba; }
};

}  // namespace pixels
