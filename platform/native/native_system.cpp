#include "native_system.h"

#include <SDL.h>

namespace rt {

bool NativeSystem::openUrl(const std::string& url) {
  if (!isWebAddress(url)) return false;
  // SDL hands the address to the platform's opener as one argument, not to a shell.
  return SDL_OpenURL(url.c_str()) == 0;
}

void NativeSystem::keepAwake(bool on) {
  awake_ = on;
  // Before that the game starts beside the window's opening, where SDL's
  // video is not to be touched.
  if (windowOpen_) applyAwake();
}

void NativeSystem::windowOpened() {
  windowOpen_ = true;
  applyAwake();
}

void NativeSystem::applyAwake() const {
  if (awake_)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void NativeSystem::exit(int code) {
  if (!rt_.quitRequested()) rt_.requestQuit(code);
}

// The system's own back action: the app goes away, as after the exit button.
void NativeSystem::leave() {
  if (!rt_.quitRequested()) rt_.requestQuit(0);
}

}  // namespace rt
