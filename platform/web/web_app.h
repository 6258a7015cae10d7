#pragma once
// The browser backend's loop. One runtime turn per animation frame, at the
// frame's time since the loop began; a frame is drawn with the GL renderer
// into the page's WebGL 1 canvas only when the scene changed or the canvas
// took a new size. The canvas fills the page: the stage is its size in device
// pixels and follows every resize and rotation. The page's events arrive here
// from page.js: the first touch point (or the mouse) as the one touch, Escape
// and the browser's back button as the back key, the page hiding and showing
// as focus lost and regained, and typing into the text field with the focus.
// A touch's release runs its turn at once, within the player's gesture, so a
// field that it focuses can open a phone's keyboard (phones open it only then).

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/runtime.h"
#include "core/render_list.h"
#include "core/render_tree.h"

namespace rt {

class GlRenderer;

struct WebError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the page's test functions read: escapeRoomState(),
// escapeRoomNodeCentre(path) and escapeRoomText(path).
struct WebHooks {
  std::function<nlohmann::json()> state;
  // Where node paths start (the app's root clip); the stage when unset.
  std::function<Node*()> pathBase;
};

class WebApp {
 public:
  // Sets up the page and a WebGL 1 context on its canvas. Throws WebError
  // when the browser refuses WebGL.
  WebApp();
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // The canvas in device pixels: the stage size to start with.
  int width() const { return width_; }
  int height() const { return height_; }

  // Starts the loop on requestAnimationFrame and returns; the runtime and
  // everything it uses must outlive the page. The loop ends once the runtime
  // quits.
  void run(Runtime& runtime, WebHooks hooks);

  // --- from page.js ---
  void touch(int phase, double x, double y);
  // Typing from the page's input (text_input.js): UTF-8 text, or 0 Tab, 1 Backspace.
  void text(const std::string& utf8);
  void key(int k);
  void back();
  void visible(bool shown);
  std::string stateJson();
  std::string nodeCentreJson(const std::string& path);
  // The text of the text field at the path, as JSON (null when there is none).
  std::string textOfJson(const std::string& path);
  // For the browser tests while the game has no field to type into: an
  // editable two-digit field "testField" under the path base, which clears
  // the focus once full.
  void addTestField();

  static WebApp* current();

 private:
  static int frameCallback(double time, void* self);
  bool frame(double time);
  void turnNow();
  // Runs `step`; an exception out of the game ends it with a message on the page.
  void guarded(const std::function<void()>& step);
  void draw();
  void makeRenderer();

  Runtime* rt_ = nullptr;
  WebHooks hooks_;
  std::unique_ptr<GlRenderer> renderer_;
  RenderList list_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  int width_ = 0, height_ = 0;
  double start_ = 0;
  FrameGate gate_;
  bool mustDraw_ = true;
  bool contextLost_ = false;
  bool firstFrame_ = true;
  bool stopped_ = false;
};

}  // namespace rt
