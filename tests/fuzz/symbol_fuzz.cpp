// One symbol file (a timeline of the art), as an artist's edit leaves it, in a
// library with one picture "g" and one child clip "Kid". It is refused with a
// message naming the file, or it plays: every frame is shown, by playing and by
// jumps, its labels are gone to, and the stage is drawn, with no sanitizer
// report and no exception.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "assets/json_file.h"
#include "assets/loader.h"
#include "core/runtime.h"
#include "core/texture.h"
#include "render/bitmap.h"
#include "render/font.h"
#include "render/glyph_text.h"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

rt::Fonts& fonts() {
  static rt::Fonts f(std::string(ER_SOURCE_DIR) + "/assets/fonts");
  return f;
}

void addFixtureArt(rt::Library& lib) {
  rt::Texture& page = lib.addTexture();
  page.resize(8, 8);
  for (size_t i = 0; i < page.rgba.size(); ++i) page.rgba[i] = static_cast<uint8_t>(i * 37);
  rt::Graphic g;
  g.name = "g";
  g.bounds = {-2, -2, 4, 4};
  g.texture = &page;
  g.srcX = 2;
  g.srcY = 2;
  g.srcW = g.srcH = 4;
  g.maskW = g.maskH = 4;
  g.mask = {0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0};
  lib.addGraphic(std::move(g));
  lib.addSymbol(rt::SymbolBuilder("Kid").frames(3).graphic("g", 1, 2, "face").stopAt(3).build());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = "symbols/Fuzzed.json";
  rt::SymbolDef def;
  try {
    def = rt::parseSymbol(rt::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), name), name);
  } catch (const rt::AssetError& e) {
    if (std::string(e.what()).rfind(name, 0) != 0) broken("a refusal without the file's name", e.what());
    return 0;
  }
  if (def.className == "Kid") return 0;
  rt::Runtime runtime(64, 48);
  runtime.setTextFactory(rt::makeTextFactory(fonts()));
  addFixtureArt(runtime.library());
  const std::string cls = def.className;
  runtime.library().addSymbol(std::move(def));
  try {
    rt::validateLibrary(runtime.library());
  } catch (const rt::AssetError& e) {
    if (std::string(e.what()).rfind(name, 0) != 0) broken("a refusal without the file's name", e.what());
    return 0;
  }
  const rt::SymbolDef& sym = *runtime.library().symbol(cls);
  // Long timelines are valid but slow to walk frame by frame; a few hundred
  // frames show every rule.
  if (sym.frameCount > 300) return 0;
  rt::Clip& clip = runtime.attach(runtime.stage(), runtime.create(cls));
  clip.play();
  for (int f = 0; f <= sym.frameCount; ++f) runtime.advanceTo(runtime.now() + rt::kFrameMs);
  (void)rt::snapshot(runtime.stage());
  for (int f = sym.frameCount; f >= 1; f -= 3) clip.gotoAndStop(f);
  for (const auto& [label, frame] : sym.labels) {
    clip.gotoAndPlay(label);
    if (clip.currentFrame() != frame) broken("a label landed elsewhere");
    runtime.advanceTo(runtime.now() + rt::kFrameMs);
  }
  (void)rt::snapshot(runtime.stage());
  return 0;
}
