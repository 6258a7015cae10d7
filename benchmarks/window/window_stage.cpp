// The window backend on its own, without the game's art: runNative with the
// benchmark stage (a backdrop and 200 sprites at 2×) standing still. The window
// benchmarks use it where the game binary has no window mode, and to tell the
// backend's own cost from the game's.
#include <iostream>

#include "bench_stage.h"
#include "native/native_main.h"

int main() {
  try {
    auto sprites = bench::makeSprites();
    rt::WindowOptions o;
    o.title = "escape-room window stage";
    o.width = 1600;
    o.height = 960;
    // No sounds are played; the mixer only opens.
    return rt::runNative(o, "/nonexistent", [&](rt::Runtime& runtime) -> std::shared_ptr<void> {
      auto scene = bench::makeScene(*sprites);
      runtime.stage().addChild(scene);
      return scene;
    });
  } catch (const std::exception& e) {
    std::cerr << "window-stage: " << e.what() << "\n";
    return 1;
  }
}
