#pragma once
// The game's window: SDL2 video, one resizable high-DPI window and its GL
// context (OpenGL ES 2, or desktop GL 2.1 where ES is refused), presented with
// vsync or, without it, paced to 60 Hz. The stage is the drawable size in
// pixels, which on a high-DPI screen is larger than the window's size in points.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "part_present.h"

struct SDL_Window;

namespace rt {

class WindowControl;

struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "The Locked Study";
  int width = 1200, height = 720;  // window size in screen points
  bool hidden = false;             // tests and benchmarks draw without showing it
  enum class Api { Auto, Es, Desktop } api = Api::Auto;  // Auto: ES 2, else desktop 2.1

  // --- the loop ---
  std::string record;              // a file to record the game into as a runner script
  std::vector<std::string> notes;  // lines for the recording's header (settings, art scale)
  bool reportFirstFrame = false;   // print "first-frame <unix ns>" on stdout at the first present
  // Print "frame <unix ns> <work ms> <commands> <texture bytes>" on stdout at
  // every present: when it showed, how long the loop pass took up to the swap
  // (the game's turn, building, decoding, uploading and drawing; not the
  // pacing wait), and what it drew (benchmarks).
  bool reportFrames = false;
  double quitAfterMs = 0;          // > 0: end the loop after this long (benchmarks)
  // A program that plays in the player's place (the recorded playthrough):
  // called at the end of every loop pass, once the game has run up to the
  // pass's clock, it acts through the control and returns the clock time by
  // which it wants its next pass (infinity: whenever the loop wakes).
  std::function<double(double clockMs, WindowControl& control)> drive;
  // Called once the first frame is on the screen, or at the first pass when
  // the window does not show: the time for what the first screen can do
  // without (loading the libraries it does not need).
  std::function<void()> firstFrameShown;
};

class SdlWindow {
 public:
  // Starts SDL's video and opens the window with its context. Throws
  // WindowError naming what is missing ("cannot create an OpenGL ES 2 context: ...").
  explicit SdlWindow(const WindowOptions& o);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // The stage: the drawable size in pixels.
  void drawableSize(int& w, int& h) const;
  // Window points to drawable pixels (2 on a typical high-DPI screen).
  void pixelScale(double& sx, double& sy) const;
  bool isEs() const { return es_; }
  bool vsync() const { return vsync_; }

  // Shows the frame; without vsync, waits so frames come at most 60 times a second.
  void present() {
    swap();
    pace();
  }
  void swap();
  // Shows only [x, x + w) × [y, y + h) (drawable pixels from the top left) of
  // the frame in the back buffer, leaving the rest of the screen as it is and
  // the back buffer whole, so that the next frame may be drawn over it; false
  // where the driver cannot (then swap()).
  bool swapPart(int x, int y, int w, int h);
  void pace();
  // Tells the player, over the window, why the game cannot go on, and waits
  // for them to acknowledge it: a player never sees stderr. Skipped where no
  // one watches (ER_NO_DIALOGS set, as the test runs set it).
  void showError(const std::string& message) const;

 private:
  bool createContext(bool es, std::string& error);

  const WindowOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool es_ = true;
  bool vsync_ = false;
  uint64_t lastPresent_ = 0;  // performance counter
  PartPresent part_;          // looked up once the context is current
};

}  // namespace rt
