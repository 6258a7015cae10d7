#pragma once
// How a node is painted over what lies below it: colour transform, blend mode, glow.

#include <cstdint>

namespace rt {

// Per-channel multipliers and offsets (offsets in 0..255 units), applied to
// unpremultiplied colour: c' = clamp(c * mul + off).
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  // The transform that applies `inner` first, then this one.
  ColorTransform concat(const ColorTransform& inner) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * inner.redMultiplier;
    r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
    r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
    r.redOffset = redOffset + redMultiplier * inner.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * inner.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * inner.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * inner.alphaOffset;
    return r;
  }
  static ColorTransform tint(uint32_t rgb, double alpha = 1) {
    ColorTransform t;
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 0;
    t.redOffset = (rgb >> 16) & 0xFF;
    t.greenOffset = (rgb >> 8) & 0xFF;
    t.blueOffset = rgb & 0xFF;
    t.alphaMultiplier = alpha;
    return t;
  }
  friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

enum class BlendMode : uint8_t { Normal, Difference };

// An outer glow around what a node draws, as the art tools define it: the node's
// alpha, blurred by blurX × blurY, multiplied by strength, tinted with color.
struct GlowFilter {
  uint32_t color = 0xFF0000;  // 0xRRGGBB
  double alpha = 1;
  double blurX = 6, blurY = 6;
  double strength = 2;
  int quality = 1;  // box-blur passes: 1 low, 2 medium, 3 high
  friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

}  // namespace rt
