// Hot paths of the runtime: building a view, the frame tick, hit tests, timers.
#include <benchmark/benchmark.h>

#include "core/runtime.h"

namespace {

// A view of 50 clips, each with a picture-like shape, a text-less child clip
// and a keyframed child, as a close-up view holds them.
void defineView(rt::Runtime& rt) {
  rt.library().addSymbol(rt::SymbolBuilder("Knob").frames(10).shape({0, 0, 10, 10}, 0xFF00FF00, "dot", 1, 10).build());
  rt.library().addSymbol(rt::SymbolBuilder("Item").frames(2)
                             .layer("art").shape({0, 0, 40, 40}, 0xFF884422, "pic", 1, 2)
                             .layer("knob").clip("Knob", "k", 1, 2)
                             .layer("anim").clip("Knob", "m", 1, 2).at(1, {.x = 0}).tweenTo(2, {.x = 10})
                             .build());
  rt::SymbolBuilder view("View");
  view.frames(2);
  for (int i = 0; i < 50; ++i) {
    // The items stand on frame 2 alone, ten to a row, so frame 1 is empty. Item 23 goes to x =
    // 240, y = 180.
    view.layer("l" + std::to_string(i)).clip("Item", "it" + std::to_string(i), 2, 2).at(2, {.x = (i % 10) * 80.0, .y = (i / 10) * 90.0});
  }
  rt.library().addSymbol(view.build());
}

void BM_BuildViewOf50Clips(benchmark::State& state) {
  rt::Runtime rt;
  defineView(rt);
  rt::Clip& view = rt.attach(rt.stage(), rt.create("View"));
  view.stop();
  for (auto _ : state) {
    // Frame 2 brings in the 50 items and frame 1 takes them out again, so an iteration measures
    // building and tearing down together.
    view.gotoAndStop(2);
    view.gotoAndStop(1);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_BuildViewOf50Clips);

void BM_FrameTick500PlayingClips(benchmark::State& state) {
  rt::Runtime rt;
  rt.library().addSymbol(rt::SymbolBuilder("Spin").frames(24).shape({0, 0, 10, 10}, 0xFF0000FF, "s", 1, 24)
                             .at(1, {.rotation = 0}).tweenTo(24, {.rotation = 360}).build());
  for (int i = 0; i < 500; ++i) rt.attach(rt.stage(), rt.create("Spin"));
  // One frame length per iteration, so each of the 500 clips moves on by one step of its 24-frame
  // turn.
  for (auto _ : state) rt.advanceTo(rt.now() + rt::kFrameMs, rt::kFrameMs);
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FrameTick500PlayingClips);

void BM_1000HitTests(benchmark::State& state) {
  rt::Runtime rt;
  defineView(rt);
  rt::Clip& view = rt.attach(rt.stage(), rt.create("View"));
  // Frame 1 holds no items, so the tests need the view on frame 2.
  view.gotoAndStop(2);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // The same 1000 scattered points in each iteration, some on items and some in the gaps
      // between them: i = 11 gives (407, 103), on the item at (400, 90), while i = 10 gives (370,
      // 50), between items.
      rt::Node* hit = rt.input().hitTest({static_cast<double>((i * 37) % 800), static_cast<double>((i * 53) % 480)});
      benchmark::DoNotOptimize(hit);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_1000HitTests);

void BM_1000TimersFiring(benchmark::State& state) {
  rt::Runtime rt;
  int fired = 0;
  for (auto _ : state) {
    // Delays run from 1 to 100 ms with ten timers on each. Running 200 ms ahead passes the
    // longest, so no timer is left over for the next iteration.
    for (int i = 0; i < 1000; ++i) rt.timers().setTimeout(1 + (i % 100), [&] { ++fired; });
    rt.timers().runUntil(rt.now() + 200);
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_1000TimersFiring);

}  // namespace
