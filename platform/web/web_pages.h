#pragma once
// Atlas pages in the browser: the page's loader fetches them (the first
// screen's before the game starts, the rest in the background in the order
// the game comes to them) and the browser decodes them off the game's thread.
// A page is asked for when something on it is first drawn; its bytes are
// checked against the index here as they arrive, then its decoded pixels come
// in at a later frame. The pixels stay once they are here: nothing in the
// browser could bring them back at once for drawing on the CPU.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/loader.h"

namespace rt {

class WebPages {
 public:
  static WebPages& get();
  // For loadAssets with PageLoading::Streamed.
  PageStreamer streamer();

  // --- from pages.js ---
  // The page's file arrived: "" when its bytes are the packed ones, else why not.
  std::string check(int page, const uint8_t* data, size_t size) const;
  // Where its width × height premultiplied RGBA pixels go; null when the
  // decoded picture is not of the index's size.
  uint8_t* pixels(int page, int width, int height);
  // The pixels are in.
  void done(int page);

  void want(int page);

 private:
  struct Page {
    Texture* texture = nullptr;
    PageEntry entry;
    bool asked = false;
    std::vector<uint8_t> incoming;
  };
  std::vector<Page> pages_;
};

}  // namespace rt
