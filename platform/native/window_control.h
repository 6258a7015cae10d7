#pragma once
// What a program that plays the window in the player's place (a test, the
// recorded playthrough) may do at the end of a loop pass: input pushed into
// SDL's queue as the window system sends it (the mouse, typing, keys, the
// window's close button), so that it reaches the game in the next pass by the
// player's own road, through SdlInput, the LoopDriver and the recorder; and
// marks, runner commands written into the recording at the pass's time, so
// that a replay runs them at the same point of the game.

#include <string>
#include <string_view>

#include "core/events.h"
#include "core/geom.h"

namespace rt {

class LoopDriver;
class SdlWindow;

class WindowControl {
 public:
  WindowControl(const SdlWindow& window, LoopDriver& driver) : window_(window), driver_(driver) {}

  // The mouse's left button pressed, moved while held, and released at a
  // stage point (drawable pixels; the window has whole points).
  void press(Point stage);
  void move(Point stage);
  void release(Point stage);
  // Typed text, as SDL's text input hands it over (up to 31 bytes at once).
  void text(std::string_view utf8);
  // Key::Back (Escape), Key::Tab or Key::Backspace pressed once.
  void key(Key k);
  // As the window's close button: the loop ends after this pass.
  void close();
  // Writes a runner command (`state NAME`) into the recording at `clockMs`,
  // the pass's time (LoopDriver::mark).
  void mark(double clockMs, std::string_view command);

 private:
  void pushMouse(unsigned type, Point stage);

  const SdlWindow& window_;
  LoopDriver& driver_;
};

}  // namespace rt
