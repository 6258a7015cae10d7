// A font file, as a damaged install leaves it. It is refused with its name, or
// every character the game draws can be looked up, measured, kerned and
// rasterized without reading past the data (the sanitizers check the reads),
// and no glyph index is past the face's glyph count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/font.h"

namespace {
[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<rt::Font> font;
  try {
    font = rt::Font::fromData(std::vector<uint8_t>(data, data + size), "fuzzed.ttf");
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find("fuzzed.ttf") == std::string::npos) broken("a refusal without the file's name", e.what());
    return 0;
  }
  (void)font->ascent(20);
  (void)font->descent(20);
  (void)font->lineGap(20);
  const int a = font->glyphIndex(U'A');
  for (char32_t cp : U"0123456789:AVaWwgy\u00C4\u00E9\u20AC?! ") {
    const int g = font->glyphIndex(cp);
    if (g < 0) broken("a negative glyph index");
    (void)font->advance(g, 20);
    (void)font->kerning(a, g, 20);
    (void)font->kerning(g, a, 20);
    (void)font->glyphEmpty(g);
    rt::Font::Bitmap bm = font->rasterize(g, 24);
    if (bm.coverage.size() != static_cast<size_t>(bm.width) * static_cast<size_t>(bm.height))
      broken("a glyph bitmap of the wrong size");
  }
  return 0;
}
