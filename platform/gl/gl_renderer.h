#pragma once
// Draws a render list with OpenGL ES 2 (WebGL 1 in the browser, or a desktop
// GL 2.1 context where ES is refused). It aims at what the CPU compositor
// draws: the same coverage and sampling rules, colour transforms on
// unpremultiplied colour, premultiplied "over", an exact difference blend
// (through a copy of what lies below) and glows blurred on a layer of their own.
//
// Every GL call of the game is in gl_renderer.cpp; the caller only makes a
// context current before constructing the renderer and keeps it current.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/render_list.h"
#include "render/pixel_rules.h"

namespace rt {

struct GlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class GlRenderer {
 public:
  struct Stats {
    int drawCalls = 0;       // glDrawElements/glDrawArrays of the last frame
    int uploads = 0;         // textures sent to the GPU during the last frame
    int layers = 0;          // groups drawn through a layer of their own
    int64_t redrawn = 0;     // pixels of the window drawn anew in the last frame (the rest kept)
    // Whether the last frame was drawn into the kept copy and then shown from
    // it, and the part of the window's framebuffer that it wrote: all of it,
    // or where the frame changed when the framebuffer held the frame before.
    bool fromKept = false;
    pixels::Box shown;
    size_t cachedTextures = 0;
  };

  // Needs a current context. Throws GlError when a shader does not compile or
  // link, naming the shader and quoting the driver's log (those for glows and
  // differences are compiled by the first frame that needs them, and throw from
  // drawFrame).
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Gets the list's textures onto the GPU ahead of drawing it: sends those
  // whose pixels are here, up to about `budgetBytes` in one call so that no
  // frame stalls on a screenful of new pages, and lets their pixels on the
  // CPU go where they can be brought again; asks for the others (a page still
  // being decoded). True once every one is there: the list can be drawn whole.
  bool prepare(const RenderList& list, size_t budgetBytes = kUploadBudget);
  static constexpr size_t kUploadBudget = 8u << 20;  // about one page a turn

  // Clears the window's framebuffer (width × height pixels, the stage) to the
  // opaque background 0xRRGGBB and draws the list over it. While frames keep
  // differing from the one before in less than half the window, each is drawn
  // only where it differs, into a copy of the last frame kept in a texture,
  // which is then shown whole; the others, and every frame where the GPU cannot
  // draw into a texture, are drawn whole. `screenHoldsLast` says that the
  // window's framebuffer still holds the frame this renderer drew before (the
  // window showed it by a copy, not a swap, and nothing else drew there): then
  // a frame shown from the kept copy writes only where it changed
  // (`stats().shown`), and the window need show only that.
  void drawFrame(const RenderList& list, int width, int height, uint32_t background, bool screenHoldsLast = false);

  // The framebuffer's pixels as premultiplied RGBA, rows top to bottom (tests
  // and screenshots of the window).
  std::vector<uint8_t> readPixels(int x, int y, int w, int h, int framebufferHeight) const;

  const Stats& stats() const { return stats_; }
  // "OpenGL ES 3.2 Mesa ..." and the like, for messages.
  const char* version() const;
  // GL textures of Texture ids not drawn for this many frames are deleted, so
  // pictures that are gone give their memory back.
  static constexpr uint64_t kEvictAfterFrames = 600;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

}  // namespace rt
