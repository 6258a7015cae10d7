/*
 * Looks up the mixer's functions by name at run time and keeps the outcome, good or bad, in one
 * static that every caller shares.
 */
#include "native/mixer_library.h"

#include <mutex>

#include <SDL.h>

namespace rt {

namespace {

// The name the system's loader knows the library by.
#if defined(_WIN32)
constexpr const char* kLibrary = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* kLibrary = "libSDL2_mixer-2.0.0.dylib";
#else
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
#endif

struct Loaded {
  // May be only partly filled when `ok` is false, so it is handed out only after `ok` has been
  // checked.
  MixerLibrary functions;
  bool ok = false;
  std::string why;
};

Loaded load() {
  Loaded l;
  // Kept loaded for the rest of the program: the device and its sounds live in it.
  void* library = SDL_LoadObject(kLibrary);
  if (!library) {
    l.why = std::string("cannot load ") + kLibrary + ": " + SDL_GetError();
    return l;
  }
// Stringizing the member's name gives the symbol to look up, so Mix_Volume is sought as
// "Mix_Volume"; the first one missing ends the load.
#define ER_MIXER_LOAD(name)                                                                       \
  l.functions.name = reinterpret_cast<decltype(l.functions.name)>(SDL_LoadFunction(library, #name)); \
  if (!l.functions.name) {                                                                        \
    l.why = std::string(kLibrary) + " has no " #name;                                             \
    return l;                                                                                     \
  }
  ER_MIXER_FUNCTIONS(ER_MIXER_LOAD)
#undef ER_MIXER_LOAD
  l.ok = true;
  return l;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& why) {
  static std::once_flag once;
  static Loaded loaded;
  // Callers arriving during the load block here until it finishes, then read `loaded` without a
  // lock. A failed load is not retried.
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace rt
