#include "window_loop.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "gl/gl_renderer.h"
#include "loop_driver.h"
#include "recorder.h"
#include "core/render_tree.h"
#include "core/texture.h"
#include "sdl_input.h"
#include "window_control.h"

namespace rt {

namespace {

// A stall (the process stopped, a blocking window drag) counts as this long,
// so the game does not race through the time it was not running.
constexpr uint64_t kMaxStepMs = 250;

int64_t unixNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Bytes of the distinct textures a list draws from.
size_t textureBytes(const RenderList& list) {
  std::vector<const Texture*> seen;
  size_t bytes = 0;
  for (const RenderCommand& c : list.commands())
    if (c.texture && std::find(seen.begin(), seen.end(), c.texture) == seen.end()) {
      seen.push_back(c.texture);
      bytes += static_cast<size_t>(c.texture->width) * static_cast<size_t>(c.texture->height) * 4;
    }
  return bytes;
}

// The heap's free pages go back to the system. glibc keeps what is freed
// inside its arenas: the megabytes a software GL's shader compiler worked in
// while the renderer linked its program, and what the thread that set the game
// up let go. Given back before the first frame's pages go up and its drawing
// code is generated, they do not add to the start menu's peak. (It takes a
// millisecond or so, done while the first frame waits for its pages.)
void giveFreedHeapBack() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

int runWindow(Runtime& runtime, SdlWindow& window, const WindowOptions& o, std::ostream* record,
              std::optional<std::chrono::steady_clock::time_point> started) {
  GlRenderer renderer;
  bool heapGivenBack = false;
  auto giveFreedHeapBackOnce = [&heapGivenBack] {
    if (!std::exchange(heapGivenBack, true)) giveFreedHeapBack();
  };
  SdlInput input(window);
  std::unique_ptr<Recorder> recorder;
  if (record)
    recorder = std::make_unique<Recorder>(*record, runtime.stage().stageWidth(), runtime.stage().stageHeight(),
                                          o.notes, runtime.now());
  LoopDriver driver(runtime, recorder.get());
  WindowControl control(window, driver);
  RenderList list;
  std::vector<UserEvent> events;

  // A runtime made for another size learns the window's at once.
  if (runtime.stage().stageWidth() != input.stageWidth() || runtime.stage().stageHeight() != input.stageHeight()) {
    UserEvent e{UserEvent::Kind::Resize};
    e.w = input.stageWidth();
    e.h = input.stageHeight();
    events.push_back(e);
  }

  const double start = runtime.now();
  double clock = start;
  uint64_t prev = SDL_GetTicks64();
  if (started) {
    // The game's time runs from its start: the window's opening and the
    // renderer's making count, as a stall does (up to kMaxStepMs).
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *started);
    prev -= std::min(prev, static_cast<uint64_t>(std::max<int64_t>(0, since.count())));
  }
  FrameGate gate;
  uint64_t drawnFrames = 0;
  bool firstFrame = true;
  bool firstFrameShown = false;
  bool screenHoldsLast = false;
  while (true) {
    const auto passStart = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.handle(e, events);
    input.checkSize(events);
    if (input.quit()) return 0;

    uint64_t ticks = SDL_GetTicks64();
    clock += static_cast<double>(std::min(ticks - prev, kMaxStepMs));
    prev = ticks;
    driver.advance(clock, events);
    events.clear();
    double driveDue = std::numeric_limits<double>::infinity();
    if (o.drive && !runtime.quitRequested()) driveDue = o.drive(clock, control);
    if (recorder) recorder->flush();
    if (runtime.quitRequested()) return runtime.exitCode();
    if (o.quitAfterMs > 0 && clock - start >= o.quitAfterMs) return 0;

    bool redraw = input.takeRedraw();
    bool drew = false;
    if (input.visible() && gate.due(runtime.stage(), list, redraw) && !renderer.prepare(list)) {
      // Pages of this frame are still being decoded or sent: the last frame
      // stays up, and the game goes on, until they are in.
      gate.notDrawn();
      giveFreedHeapBackOnce();
    } else if (input.visible() && gate.frames() > drawnFrames) {
      drawnFrames = gate.frames();
      giveFreedHeapBackOnce();
      // While frames are shown by copying what changed, the screen and the
      // back buffer hold the last frame, and the next one is drawn over it
      // only where it differs; a window uncovered again shows a whole one.
      renderer.drawFrame(list, input.stageWidth(), input.stageHeight(), runtime.stage().background(),
                         screenHoldsLast && !redraw);
      const GlRenderer::Stats& st = renderer.stats();
      screenHoldsLast =
          st.fromKept && window.swapPart(st.shown.x0, st.shown.y0, st.shown.width(), st.shown.height());
      if (!screenHoldsLast) window.swap();
      drew = true;
      if (firstFrame && o.reportFirstFrame) std::cout << "first-frame " << unixNs() << std::endl;
      if (o.reportFrames) {
        double work = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - passStart).count();
        std::cout << "frame " << unixNs() << ' ' << work << ' ' << list.size() << ' ' << textureBytes(list) << std::endl;
      }
      firstFrame = false;
      window.pace();
    }
    if (!firstFrameShown && (drew || !input.visible())) {
      firstFrameShown = true;
      if (o.firstFrameShown) o.firstFrameShown();
    }
    if (!drew) {
      // Presenting paces a changing scene; a still one sleeps until something is due.
      double due = std::min({runtime.nextWakeup(), driver.nextMoveDue(), driveDue});
      if (o.quitAfterMs > 0) due = std::min(due, start + o.quitAfterMs);
      if (gate.waiting()) due = std::min(due, clock + 2);  // look for the pages again soon
      // The clock counts whole milliseconds, so a time due within one is
      // reached at the next: sleep up to it rather than spin through it.
      double ms = due - clock - static_cast<double>(SDL_GetTicks64() - prev);
      if (ms > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::min(ms, 1000.0))));
    }
  }
}

}  // namespace rt
