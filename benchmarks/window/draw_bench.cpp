// What a frame costs the CPU in the window: a full 800 × 480 stage at 2× (a
// backdrop and 200 sprites) built into a render list and drawn with GL ES 2,
// presented and finished. Process CPU time includes the driver's threads, so
// on a software rasterizer it is the whole cost of the frame.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench_stage.h"
#include "gl/gl_renderer.h"
#include "native/sdl_window.h"
#include "core/render_tree.h"

namespace {

struct Window {
  rt::SdlWindow window;
  rt::GlRenderer renderer;
  explicit Window(rt::WindowOptions o) : window(o) {}
};

rt::WindowOptions stageWindow() {
  rt::WindowOptions o;
  o.title = "escape-room draw benchmark";
  o.width = 1600;
  o.height = 960;
  return o;
}

void frames(benchmark::State& state, bool rebuild) {
  Window w(stageWindow());
  auto sprites = bench::makeSprites();
  rt::Stage stage(1600, 960);
  stage.addChild(bench::makeScene(*sprites));
  int dw = 0, dh = 0;
  w.window.drawableSize(dw, dh);
  rt::RenderList list;
  rt::buildStageList(stage, list);
  for (auto _ : state) {
    if (rebuild) rt::buildStageList(stage, list);
    w.renderer.drawFrame(list, dw, dh, 0x000000);
    SDL_GL_SwapWindow(w.window.handle());
    glFinish();
  }
  state.counters["draw_calls"] = w.renderer.stats().drawCalls;
  state.counters["commands"] = static_cast<double>(list.size());
  state.SetLabel(w.renderer.version());
}

void BM_DrawStage200Sprites2x(benchmark::State& state) { frames(state, false); }
void BM_BuildAndDrawStage200Sprites2x(benchmark::State& state) { frames(state, true); }

// The game's own share of a frame: building the list and handing it to GL,
// on the main thread, without what the driver does with it afterwards.
void BM_SubmitStage200Sprites2x(benchmark::State& state) {
  Window w(stageWindow());
  auto sprites = bench::makeSprites();
  rt::Stage stage(1600, 960);
  stage.addChild(bench::makeScene(*sprites));
  int dw = 0, dh = 0;
  w.window.drawableSize(dw, dh);
  rt::RenderList list;
  for (auto _ : state) {
    rt::buildStageList(stage, list);
    w.renderer.drawFrame(list, dw, dh, 0x000000);
    state.PauseTiming();
    SDL_GL_SwapWindow(w.window.handle());
    glFinish();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_DrawStage200Sprites2x)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndDrawStage200Sprites2x)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubmitStage200Sprites2x)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
