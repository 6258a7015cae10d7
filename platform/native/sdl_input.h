#pragma once
// Turns SDL's events into the game's: mouse button 1 and the first finger as
// the one touch point (in drawable pixels), Escape and the Android back key as
// the back key, the window's focus and the app going to and from the
// background as focus lost and gained, changes of the drawable size, and
// typing: SDL's text input (the keyboard's and the keypad's digits among it),
// Tab and Backspace.

#include <SDL.h>

#include <vector>

#include "user_event.h"

namespace rt {

class SdlWindow;

class SdlInput {
 public:
  explicit SdlInput(const SdlWindow& window);

  // Appends what `e` means for the game to `out`.
  void handle(const SDL_Event& e, std::vector<UserEvent>& out);
  // A Resize when the drawable size moved since the last look (some platforms
  // change it without a size event, e.g. moving to a screen of another density).
  void checkSize(std::vector<UserEvent>& out);

  bool quit() const { return quit_; }
  // The window must be drawn again even though the scene did not change.
  bool takeRedraw() {
    bool r = redraw_;
    redraw_ = false;
    return r;
  }
  // Minimized or hidden windows are not drawn.
  bool visible() const { return visible_; }
  int stageWidth() const { return stageW_; }
  int stageHeight() const { return stageH_; }

 private:
  enum class Touch { None, Mouse, Finger };
  Point fromWindow(int x, int y) const;
  Point fromFinger(float x, float y) const;
  void focus(bool gained, std::vector<UserEvent>& out);
  void updateScale();

  const SdlWindow& window_;
  Touch touch_ = Touch::None;
  SDL_TouchID touchDevice_ = 0;
  SDL_FingerID finger_ = 0;
  Point last_;
  bool focused_ = true;
  bool quit_ = false;
  bool redraw_ = true;
  bool visible_ = true;
  int stageW_ = 0, stageH_ = 0;
  double scaleX_ = 1, scaleY_ = 1;
};

}  // namespace rt
