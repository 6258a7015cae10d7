/*
 * Turns simulated mouse, typing, key and close actions into SDL events and puts them on SDL's own
 * queue, where the code that polls SDL meets them like real input. An action fills a zeroed
 * SDL_Event and hands it to push, which throws when SDL reports an error. Marks do not use the
 * queue: they go straight to the LoopDriver.
 */
#include "window_control.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "loop_driver.h"
#include "sdl_window.h"

namespace rt {

namespace {

// SDL copies the event, so a caller may change and push the same one again, as key does for the
// release.
void push(SDL_Event& e) {
  if (SDL_PushEvent(&e) < 0) throw std::runtime_error(std::string("cannot queue the window's input: ") + SDL_GetError());
}

}  // namespace

// Pushed events carry no window id, as a test's own do (tests filter on it).
void WindowControl::pushMouse(unsigned type, Point stage) {
  double sx = 1, sy = 1;
  window_.pixelScale(sx, sy);
  SDL_Event e{};
  e.type = type;
  // SDL mouse events count window points, not drawable pixels: at a scale of 2, stage x 101
  // becomes 50.5 and rounds to 51.
  const int x = static_cast<int>(std::lround(stage.x / sx)), y = static_cast<int>(std::lround(stage.y / sy));
  if (type == SDL_MOUSEMOTION) {
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  push(e);
}

void WindowControl::press(Point stage) { pushMouse(SDL_MOUSEBUTTONDOWN, stage); }
void WindowControl::move(Point stage) { pushMouse(SDL_MOUSEMOTION, stage); }
void WindowControl::release(Point stage) { pushMouse(SDL_MOUSEBUTTONUP, stage); }

void WindowControl::text(std::string_view utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The zeroed buffer must keep its last byte as the terminator.
  if (utf8.size() >= sizeof e.text.text) throw std::invalid_argument("too much text for one piece of SDL's text input");
  std::memcpy(e.text.text, utf8.data(), utf8.size());
  push(e);
}

void WindowControl::key(Key k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  switch (k) {
    case Key::Back: e.key.keysym.sym = SDLK_ESCAPE; break;
    case Key::Tab: e.key.keysym.sym = SDLK_TAB; break;
    case Key::Backspace: e.key.keysym.sym = SDLK_BACKSPACE; break;
    default: throw std::invalid_argument("the window's keyboard presses Back, Tab and Backspace only");
  }
  push(e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  push(e);
}

void WindowControl::close() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
}

void WindowControl::mark(double clockMs, std::string_view command) { driver_.mark(clockMs, command); }

}  // namespace rt
