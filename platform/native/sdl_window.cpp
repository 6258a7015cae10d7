#include "sdl_window.h"

#include <cstdlib>

#include <string_view>

#include <SDL.h>

namespace rt {

namespace {

constexpr double kFrameInterval = 1000.0 / 60.0;

void setContextAttributes(bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  }
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& o) : options_(o) {
  // On Android the back key comes to the game, which decides whether to leave.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
  // Without a display SDL may fall back to drawing off screen: a game nobody
  // can see. Only an explicit request (tests, benchmarks) gets that.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
      !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY, or run under Xvfb)");
  }
  std::string esError, desktopError;
  bool made = false;
  if (o.api != WindowOptions::Api::Desktop) made = createContext(true, esError);
  if (!made && o.api != WindowOptions::Api::Es) made = createContext(false, desktopError);
  if (!made) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    std::string msg;
    if (!esError.empty()) msg = "cannot create an OpenGL ES 2 context: " + esError;
    if (!desktopError.empty())
      msg += (msg.empty() ? "cannot create an OpenGL 2.1 context: " : "; nor an OpenGL 2.1 one: ") + desktopError;
    throw WindowError(msg);
  }
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  part_.lookUp();
  // The screen stays on while the game runs; the game may change that (keepAwake).
  SDL_DisableScreenSaver();
  lastPresent_ = SDL_GetPerformanceCounter();
}

bool SdlWindow::createContext(bool es, std::string& error) {
  setContextAttributes(es);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  // The attributes choose the window's pixel format, so each try gets a window of its own.
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0) {
    es_ = es;
    return true;
  }
  error = SDL_GetError();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  return false;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_EnableScreenSaver();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

void SdlWindow::pixelScale(double& sx, double& sy) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  sx = ww > 0 ? static_cast<double>(dw) / ww : 1.0;
  sy = wh > 0 ? static_cast<double>(dh) / wh : 1.0;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

bool SdlWindow::swapPart(int x, int y, int w, int h) {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return part_.copy(x, y, w, h, dh);
}

void SdlWindow::pace() {
  // Without vsync, or where the swap does not wait for the display (virtual
  // servers do not), keep to 60 frames a second instead of spinning.
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double since = static_cast<double>(SDL_GetPerformanceCounter() - lastPresent_) * 1000.0 / freq;
  if (since < kFrameInterval - 2) SDL_Delay(static_cast<Uint32>(kFrameInterval - since));
  lastPresent_ = SDL_GetPerformanceCounter();
}

void SdlWindow::showError(const std::string& message) const {
  if (std::getenv("ER_NO_DIALOGS")) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, options_.title.c_str(), message.c_str(), window_);
}

}  // namespace rt
