#include "part_present.h"

#include <string_view>

#include <SDL.h>

namespace rt {

namespace {

constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN, for glXQueryContext

bool hasWord(const char* list, std::string_view word) {
  if (!list) return false;
  std::string_view s(list);
  for (size_t at = 0; (at = s.find(word, at)) != std::string_view::npos; at += word.size()) {
    const bool starts = at == 0 || s[at - 1] == ' ';
    const size_t end = at + word.size();
    if (starts && (end == s.size() || s[end] == ' ')) return true;
  }
  return false;
}

}  // namespace

void PartPresent::lookUp() {
  copy_ = nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string_view(driver) != "x11") return;
  // The library's own symbols, not the context's proc-address lookup: that
  // hands out a stub for any name, and under EGL it would not be GLX's at all.
  void* lib = SDL_LoadObject("libGLX.so.0");
  if (!lib) lib = SDL_LoadObject("libGL.so.1");
  if (!lib) return;
  using CurrentContext = void* (*)();
  using QueryContext = int (*)(void*, void*, int, int*);
  using QueryExtensions = const char* (*)(void*, int);
  auto context = reinterpret_cast<CurrentContext>(SDL_LoadFunction(lib, "glXGetCurrentContext"));
  auto queryContext = reinterpret_cast<QueryContext>(SDL_LoadFunction(lib, "glXQueryContext"));
  auto extensions = reinterpret_cast<QueryExtensions>(SDL_LoadFunction(lib, "glXQueryExtensionsString"));
  display_ = reinterpret_cast<CurrentDisplay>(SDL_LoadFunction(lib, "glXGetCurrentDisplay"));
  drawable_ = reinterpret_cast<CurrentDrawable>(SDL_LoadFunction(lib, "glXGetCurrentDrawable"));
  using ProcAddress = void* (*)(const unsigned char*);
  auto proc = reinterpret_cast<ProcAddress>(SDL_LoadFunction(lib, "glXGetProcAddressARB"));
  // The library stays loaded: SDL's context uses it until the process ends.
  if (!context || !queryContext || !extensions || !display_ || !drawable_ || !proc) return;
  void* ctx = context();
  void* dpy = display_();
  if (!ctx || !dpy || !drawable_()) return;  // SDL's context is not GLX's (EGL)
  int screen = 0;
  if (queryContext(dpy, ctx, kGlxScreen, &screen) != 0) return;
  // An extension's function is the vendor's, reached through the lookup (a
  // vendor-neutral library exports none of them), so only once it is listed.
  if (hasWord(extensions(dpy, screen), "GLX_MESA_copy_sub_buffer"))
    copy_ = reinterpret_cast<CopySubBuffer>(proc(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
}

bool PartPresent::copy(int x, int y, int w, int h, int drawableHeight) const {
  if (!copy_) return false;
  if (w > 0 && h > 0) copy_(display_(), drawable_(), x, drawableHeight - y - h, w, h);
  return true;
}

}  // namespace rt
