// The CPU compositor on a full room: 800 × 480 drawn at 2× (1600 × 960 pixels),
// 200 sprites of 80 × 80 units cut from one 2× atlas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/graphic.h"
#include "core/node.h"
#include "core/stage.h"
#include "render/compositor.h"
#include "core/render_tree.h"

namespace {

// kScale multiplies the stage size and the atlas cells alike, so an unturned sprite at scale 1
// draws its 160 × 160 atlas pixels onto 160 × 160 target pixels, with no resampling needed.
constexpr int kStageW = 800, kStageH = 480, kScale = 2, kSprites = 200, kUnits = 80;
constexpr int kCell = kUnits * kScale;  // a picture's side in atlas pixels

// A 2048 × 1024 atlas of 12 × 6 soft-edged discs, as packed art looks.
rt::Texture makeAtlas() {
  rt::Texture t;
  t.id = rt::Texture::nextId();
  t.resize(2048, 1024);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // The half pixel measures from pixel centres. At x = 0, y = 80 in a cell, dx = -79.5 and dy
      // = 0.5, so cover is about 0.498 and alpha 127: the edge fades over one pixel.
      double dx = (x % kCell) - kCell / 2.0 + 0.5, dy = (y % kCell) - kCell / 2.0 + 0.5;
      double cover = std::clamp(kCell / 2.0 - std::hypot(dx, dy), 0.0, 1.0);
      auto a = static_cast<uint8_t>(std::lround(cover * 255));
      uint8_t* p = t.pixel(x, y);
      // Colours are multiplied by alpha, so no channel exceeds it. Column 3 gives red 60 where the
      // disc is opaque and 0 outside it.
      p[0] = static_cast<uint8_t>(a * ((x / kCell) * 20 % 256) / 255);
      p[1] = static_cast<uint8_t>(a * ((y / kCell) * 40 % 256) / 255);
      p[2] = static_cast<uint8_t>(a / 2);
      p[3] = a;
    }
  return t;
}

// Holds everything the sprites point into. Sprites keep the addresses of graphics and graphics
// that of the atlas, so a Room must stay where it was built and `graphics` must not be resized
// after the constructor. The stage is declared after both and so is destroyed before them.
struct Room {
  rt::Texture atlas = makeAtlas();
  std::vector<rt::Graphic> graphics;
  rt::Stage stage{kStageW * kScale, kStageH * kScale};
  rt::Node* room = nullptr;

  // `turned`: every sprite rotated and scaled a little, so nothing takes the
  // straight-copy path; `faded`: every sprite at partial alpha.
  Room(bool turned, bool faded) {
    // Whole cells only: 2048 / 160 gives 12 and 1024 / 160 gives 6, which leaves out the discs cut
    // off at the right and bottom edges.
    const int cols = atlas.width / kCell, rows = atlas.height / kCell;
    graphics.resize(static_cast<size_t>(cols * rows));
    for (int i = 0; i < cols * rows; ++i) {
      rt::Graphic& g = graphics[static_cast<size_t>(i)];
      // Centred on the origin, so a position places the sprite's middle and a rotation turns it
      // about that middle.
      g.bounds = {-kUnits / 2.0, -kUnits / 2.0, kUnits, kUnits};
      g.texture = &atlas;
      g.srcX = (i % cols) * kCell;
      g.srcY = (i / cols) * kCell;
      g.srcW = g.srcH = kCell;
    }
    auto r = std::make_shared<rt::Node>("room");
    r->setScaleX(kScale);
    r->setScaleY(kScale);
    for (int i = 0; i < kSprites; ++i) {
      auto n = std::make_shared<rt::Node>();
      // There are 72 graphics for 200 sprites, so sprite 72 shows graphic 0 again.
      n->setContent(std::make_unique<rt::Sprite>(&graphics[static_cast<size_t>(i) % graphics.size()]));
      // Spreads the centres over x 40..759 and y 40..439, which keeps an unturned sprite inside
      // the stage. Sprite 20 lands at (60, 300).
      n->setPosition(40 + (i * 37) % (kStageW - 80), 40 + (i * 53) % (kStageH - 80));
      if (turned) {
        // Sprite 0 gets no turn, so its 0.9 scale is what keeps it off the straight copy.
        n->setRotation((i * 17) % 360);
        n->setScaleX(0.9 + (i % 5) * 0.05);
        n->setScaleY(0.9 + (i % 5) * 0.05);
      }
      // Runs from 0.4 to 0.9, so no sprite is left fully opaque.
      if (faded) n->setAlpha(0.4 + (i % 6) * 0.1);
      r->addChild(n);
    }
    room = &stage.addChild(r);
  }
};

// The target, compositor and list are made once and reused; the timed loop covers clearing the
// target, building the list and drawing it.
void drawFrames(benchmark::State& state, bool turned, bool faded) {
  Room room(turned, faded);
  rt::Texture target;
  target.resize(kStageW * kScale, kStageH * kScale);
  rt::Compositor compositor;
  rt::RenderList list;
  for (auto _ : state) {
    // Back to opaque white each time, so the soft edges blend over the same background in every
    // iteration.
    std::fill(target.rgba.begin(), target.rgba.end(), uint8_t{255});
    rt::buildStageList(room.stage, list);
    compositor.draw(list, target);
    benchmark::DoNotOptimize(target.rgba.data());
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_Stage2xStraightSprites(benchmark::State& state) { drawFrames(state, false, false); }
BENCHMARK(BM_Stage2xStraightSprites)->Unit(benchmark::kMillisecond);

void BM_Stage2xTurnedSprites(benchmark::State& state) { drawFrames(state, true, false); }
BENCHMARK(BM_Stage2xTurnedSprites)->Unit(benchmark::kMillisecond);

void BM_Stage2xTurnedFadedSprites(benchmark::State& state) { drawFrames(state, true, true); }
BENCHMARK(BM_Stage2xTurnedFadedSprites)->Unit(benchmark::kMillisecond);

// The stage with a glowing piece over it, as the tile board looks mid-swap.
void BM_Stage2xWithGlow(benchmark::State& state) {
  Room room(false, false);
  // The last sprite added gets the glow. The room is otherwise that of BM_Stage2xStraightSprites,
  // so the difference between the two is the cost of the glow.
  room.room->childAt(kSprites - 1)->setGlow(rt::GlowFilter{0xFF6600, 1, 5, 5, 3, 1});
  rt::Texture target;
  target.resize(kStageW * kScale, kStageH * kScale);
  rt::Compositor compositor;
  rt::RenderList list;
  for (auto _ : state) {
    std::fill(target.rgba.begin(), target.rgba.end(), uint8_t{255});
    rt::buildStageList(room.stage, list);
    compositor.draw(list, target);
    benchmark::DoNotOptimize(target.rgba.data());
  }
}
BENCHMARK(BM_Stage2xWithGlow)->Unit(benchmark::kMillisecond);

}  // namespace
