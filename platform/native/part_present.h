#pragma once
// Showing part of a frame: where the window's GL context is GLX and the driver
// offers GLX_MESA_copy_sub_buffer (Mesa's drivers do, its software ones
// among them), a rectangle of the back buffer is copied to the screen and the
// back buffer keeps the whole frame. A frame that changed in a few pixels (the
// clock ticking over a still room) then costs those pixels, not a window's
// worth of copying. Elsewhere (EGL, Wayland, other drivers) it is unavailable
// and the window swaps whole frames.

namespace rt {

class PartPresent {
 public:
  // Looks for the copy in the GLX library SDL's context came from; call with
  // the window's context current. Until then it is unavailable.
  void lookUp();
  bool available() const { return copy_ != nullptr; }
  // Copies [x, x + w) × [y, y + h) of the back buffer to the screen, in
  // pixels from the drawable's top left, `drawableHeight` high. False when unavailable.
  bool copy(int x, int y, int w, int h, int drawableHeight) const;

 private:
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  using CurrentDisplay = void* (*)();
  using CurrentDrawable = unsigned long (*)();
  CopySubBuffer copy_ = nullptr;
  CurrentDisplay display_ = nullptr;
  CurrentDrawable drawable_ = nullptr;
};

}  // namespace rt
