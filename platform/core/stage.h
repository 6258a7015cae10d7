#pragma once
// The top of the display tree: the size of the screen in pixels, and the node
// on which stage-wide handlers (touch begin and end, release, resize, keys,
// focus, frame tick) are registered.

#include "node.h"

namespace rt {

class Stage final : public Node {
 public:
  Stage(int w, int h) : Node("stage"), width_(w), height_(h) {}
  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  // Changes the size and dispatches Resize when it differs.
  void resize(int w, int h);
  // The colour behind everything, 0xRRGGBB.
  uint32_t background() const { return background_; }
  void setBackground(uint32_t rgb) { background_ = rgb; touchScene(); }

 private:
  int width_, height_;
  uint32_t background_ = 0x000000;
};

}  // namespace rt
