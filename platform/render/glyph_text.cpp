#include "glyph_text.h"

#include <algorithm>
#include <cmath>

#include "core/render_list.h"

namespace rt {

char32_t nextCodepoint(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t b = byte(pos);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  // Lead byte: how many continuation bytes follow and which range the first of
  // them must be in (this is what rules out overlongs, surrogates and > U+10FFFF).
  int need = 0;
  uint8_t lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    ++pos;  // a continuation byte out of place, or a byte that never starts a sequence
    return kReplacementChar;
  }
  size_t i = pos + 1;
  for (int k = 0; k < need; ++k, ++i) {
    uint8_t c = i < s.size() ? byte(i) : 0;
    bool ok = i < s.size() && c >= (k == 0 ? lo : 0x80) && c <= (k == 0 ? hi : 0xBF);
    if (!ok) {
      pos = i;  // the offending byte starts the next attempt
      return kReplacementChar;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  pos = i;
  return cp;
}

std::u32string decodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) out.push_back(nextCodepoint(utf8, pos));
  return out;
}

namespace {

// Characters that take no room; skipped when the face has no glyph for them
// rather than drawn as boxes (a byte-order mark at the start of a string, say).
bool zeroWidth(char32_t cp) {
  return (cp >= 0x200B && cp <= 0x200F) || cp == 0x2060 || cp == 0xFEFF;
}

}  // namespace

GlyphText::GlyphText(TextSpec spec, Fonts& fonts) : TextContent(std::move(spec)), fonts_(fonts) {}

const GlyphText::Layout& GlyphText::layout() const {
  if (!laidOut_ || laidOutText_ != spec_.text || laidOutGeneration_ != fonts_.cache().generation()) relayout();
  return layout_;
}

void GlyphText::relayout() const {
  const Font& font = fonts_.face(spec_.bold);
  GlyphCache& cache = fonts_.cache();
  const double size = spec_.size;
  laidOutText_ = spec_.text;
  laidOutGeneration_ = cache.generation();
  laidOut_ = true;
  layout_ = {};
  if (!(size > 0) || !std::isfinite(size)) return;  // a field of no size draws nothing
  const int px = cache.pixelSizeFor(size);
  const double unitsPerPixel = size / px;

  double pen = 0;
  int prev = -1;
  for (size_t pos = 0; pos < spec_.text.size();) {
    size_t start = pos;
    char32_t cp = nextCodepoint(spec_.text, pos);
    if (cp == '\t' || cp == '\n' || cp == '\r') cp = ' ';  // one line: breaks read as spaces
    int gi = font.glyphIndex(cp);
    if (gi == 0 && zeroWidth(cp)) continue;
    if (prev >= 0) pen += font.kerning(prev, gi, size);
    const Glyph& g = cache.glyph(font, gi, px);
    double adv = font.advance(gi, size);
    if (g.synthesized) adv = std::max(adv, (g.width + 2 * g.left) * unitsPerPixel);
    layout_.glyphs.push_back({&g, cp, start, pen, adv});
    pen += adv;
    prev = gi;
  }
  layout_.width = pen;
  switch (spec_.align) {
    case TextAlign::Left: layout_.startX = 0; break;
    case TextAlign::Center: layout_.startX = (spec_.width - pen) / 2; break;
    case TextAlign::Right: layout_.startX = spec_.width - pen; break;
  }
  // The line (ascent to descent) sits centred in the box of 1.25 × size.
  double ascent = font.ascent(size), descent = font.descent(size);
  layout_.baseline = (size * 1.25 - (ascent - descent)) / 2 + ascent;
}

void GlyphText::render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const {
  const Layout& lay = layout();
  if (lay.glyphs.empty()) return;
  RenderCommand cmd;
  cmd.kind = RenderCommand::Kind::Quad;
  cmd.color = ct.concat(ColorTransform::tint(spec_.color));
  cmd.blend = blend;
  for (const Placed& p : lay.glyphs) {
    const Glyph& g = *p.glyph;
    if (!g.texture) continue;
    // Glyph origins snap to whole raster pixels so a field drawn unscaled stays crisp.
    double k = spec_.size / g.pixelSize;
    double ox = std::round((lay.startX + p.x) / k) + g.left;
    double oy = std::round(lay.baseline / k) + g.top;
    cmd.texture = g.texture;
    cmd.srcX = static_cast<float>(g.x);
    cmd.srcY = static_cast<float>(g.y);
    cmd.srcW = static_cast<float>(g.width);
    cmd.srcH = static_cast<float>(g.height);
    cmd.matrix = m * Matrix{k, 0, 0, k, ox * k, oy * k};
    out.push(cmd);
  }
}

TextFactory makeTextFactory(Fonts& fonts) {
  return [&fonts](const TextSpec& spec) -> std::unique_ptr<TextContent> {
    return std::make_unique<GlyphText>(spec, fonts);
  };
}

}  // namespace rt
