#pragma once
// Draws a render list into premultiplied RGBA pixels on the CPU: the headless
// runner's screenshots and offscreen bitmaps go through here.
//
// What the pixels come out as, so the GL renderer can match it:
// - A Quad or Fill covers the target pixels whose centres fall inside its mapped
//   rectangle (the rasterization rule of GL). A Quad samples its region
//   bilinearly, clamped to the region's edge texels so neighbours in an atlas
//   never bleed in.
// - A colour transform works on unpremultiplied colour and is clamped to 0..255.
//   It only changes what is drawn: texels a picture leaves fully transparent stay
//   transparent whatever the alpha offset, while a Fill covers its whole
//   rectangle (so an invisible hit area can be made to show).
// - Normal blending is "over"; Difference gives |below - above| where both are
//   drawn and each one alone where only one is.
// - A group is drawn into a layer of its own. A glow takes the layer's alpha,
//   box-blurs it `quality` times by blurX × blurY target pixels, multiplies it by
//   strength (clamped to 1) and by the glow's alpha, tints it with its colour and
//   lies beneath the layer. The layer then goes onto what is below with the
//   BeginGroup's colour transform and blend mode.
// - An EndGroup without a BeginGroup is ignored; groups left open at the end of
//   the list are closed there.

#include <cstdint>
#include <vector>

#include "core/render_list.h"
#include "core/texture.h"

namespace rt {

class Compositor {
 public:
  // Draws the list over what `target` holds, clipped to it, and bumps the
  // target's version. Throws std::invalid_argument for a target whose pixel
  // storage does not match its size.
  void draw(const RenderList& list, Texture& target);

 private:
  // Buffers kept between draws so a frame allocates nothing once warm.
  std::vector<std::vector<uint8_t>> pool_;
  std::vector<float> glow_, line_;
};

// One-off drawing without keeping buffers around.
void composite(const RenderList& list, Texture& target);

}  // namespace rt
