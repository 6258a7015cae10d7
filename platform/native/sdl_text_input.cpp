/*
 * Keeps SDL's input rectangle on the focused field, converting stage pixels to window points, and
 * switches text input on and off with show and hide.
 */
#include "sdl_text_input.h"

#include <SDL.h>

#include <cmath>

#include "sdl_window.h"

namespace rt {

SdlTextInput::SdlTextInput(const SdlWindow& window) : window_(window) { SDL_StopTextInput(); }

void SdlTextInput::place(const TextInputField& f) const {
  // The stage is in drawable pixels, SDL's rectangle in window points.
  double sx = 1, sy = 1;
  window_.pixelScale(sx, sy);
  // A zero-sized drawable gives scale 0, which must not become a divisor.
  if (!(sx > 0) || !(sy > 0)) sx = sy = 1;
  SDL_Rect r;
  // At scale 2, x 101 gives 50 and width 25 gives 13.
  r.x = static_cast<int>(std::floor(f.x / sx));
  r.y = static_cast<int>(std::floor(f.y / sy));
  r.w = static_cast<int>(std::ceil(f.width / sx));
  r.h = static_cast<int>(std::ceil(f.height / sy));
  SDL_SetTextInputRect(&r);
}

void SdlTextInput::show(const TextInputField& field) {
  place(field);
  SDL_StartTextInput();
}

void SdlTextInput::update(const TextInputField& field) { place(field); }

void SdlTextInput::hide() { SDL_StopTextInput(); }

}  // namespace rt
