#pragma once
// A full stage for the window benchmarks: 800 × 480 design units drawn at 2×,
// a backdrop and 200 sprites cut from one 2× atlas, some turned, some faded,
// the way a busy view of the room looks.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/content.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/stage.h"
#include "core/texture.h"

namespace bench {

struct SpriteStage {
  rt::Texture atlas;
  std::vector<rt::Graphic> graphics;
};

// 16 pictures of 32..92 design units in a 1024 × 1024 atlas at 2×: soft discs
// over a square, so edges blend and the middles are opaque.
inline std::unique_ptr<SpriteStage> makeSprites() {
  auto s = std::make_unique<SpriteStage>();
  s->atlas.id = rt::Texture::nextId();
  s->atlas.resize(1024, 1024);
  int x = 0, y = 0, rowH = 0;
  for (int i = 0; i < 16; ++i) {
    int units = 32 + i * 4, px = units * 2;
    if (x + px > 1024) {
      x = 0;
      y += rowH;
      rowH = 0;
    }
    for (int py = 0; py < px; ++py)
      for (int pxx = 0; pxx < px; ++pxx) {
        double dx = (pxx + 0.5) / px - 0.5, dy = (py + 0.5) / px - 0.5;
        double a = std::clamp((0.5 - std::sqrt(dx * dx + dy * dy)) * px / 2, 0.0, 1.0);
        uint8_t* p = s->atlas.pixel(x + pxx, y + py);
        auto c = [&](int v) { return static_cast<uint8_t>(std::lround(v * a)); };
        p[0] = c(60 + i * 12);
        p[1] = c(200 - i * 10);
        p[2] = c(90 + (i * 37) % 160);
        p[3] = static_cast<uint8_t>(std::lround(255 * a));
      }
    rt::Graphic g;
    g.name = "sprite" + std::to_string(i);
    g.bounds = {-units / 2.0, -units / 2.0, static_cast<double>(units), static_cast<double>(units)};
    g.texture = &s->atlas;
    g.srcX = x;
    g.srcY = y;
    g.srcW = g.srcH = px;
    s->graphics.push_back(std::move(g));
    x += px;
    rowH = std::max(rowH, px);
  }
  return s;
}

// The stage's content: a root at 2× holding the backdrop and the sprites.
inline std::shared_ptr<rt::Node> makeScene(const SpriteStage& s) {
  auto root = std::make_shared<rt::Node>("room");
  root->setScaleX(2);
  root->setScaleY(2);
  auto backdrop = std::make_shared<rt::Node>("backdrop");
  backdrop->setContent(std::make_unique<rt::RectShape>(rt::Rect{0, 0, 800, 480}, 0xFF5A4632));
  root->addChild(backdrop);
  for (int i = 0; i < 200; ++i) {
    auto n = std::make_shared<rt::Node>("s" + std::to_string(i));
    n->setContent(std::make_unique<rt::Sprite>(&s.graphics[static_cast<size_t>(i) % s.graphics.size()]));
    n->setPosition(20 + (i * 53) % 760, 20 + (i * 29) % 440);
    if (i % 5 == 0) n->setRotation(i * 7.0);
    if (i % 7 == 0) n->setAlpha(0.6);
    root->addChild(n);
  }
  return root;
}

}  // namespace bench
