#pragma once
// The display tree flattened into draw commands, back to front. The GL renderer
// and the CPU compositor both draw exactly this list.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geom.h"
#include "paint.h"
#include "texture.h"

namespace rt {

struct RenderCommand {
  enum class Kind : uint8_t {
    Quad,        // a textured rectangle (sprite region or glyph)
    Fill,        // a solid rectangle (shapes, overlays); `color` is 0xAARRGGBB
    BeginGroup,  // what follows up to the matching EndGroup is drawn as one layer,
    EndGroup,    //   then filtered (glow) and blended onto what lies below
  };
  Kind kind = Kind::Quad;
  const Texture* texture = nullptr;
  // Quad: source rectangle in texture pixels. Fill: the rectangle in local units.
  float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  // Quad: maps source pixels (0..srcW, 0..srcH) to target pixels.
  // Fill: maps the rectangle's local units to target pixels.
  Matrix matrix;
  ColorTransform color;  // alpha of the node chain is in alphaMultiplier
  BlendMode blend = BlendMode::Normal;
  uint32_t fill = 0;  // Fill colour, 0xAARRGGBB, unpremultiplied
  // BeginGroup only.
  bool hasGlow = false;
  GlowFilter glow;
  friend bool operator==(const RenderCommand&, const RenderCommand&) = default;
};

class RenderList {
 public:
  void clear() { commands_.clear(); }
  void push(const RenderCommand& c) { commands_.push_back(c); }
  const std::vector<RenderCommand>& commands() const { return commands_; }
  size_t size() const { return commands_.size(); }
  bool empty() const { return commands_.empty(); }
  friend bool operator==(const RenderList&, const RenderList&) = default;
  void swap(RenderList& o) { commands_.swap(o.commands_); }
  template <class Pred>
  void removeIf(Pred p) {
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(), p), commands_.end());
  }

 private:
  std::vector<RenderCommand> commands_;
};

}  // namespace rt
