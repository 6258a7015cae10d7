#include "glyph_text.h"

#include <algorithm>
#include <cmath>

#include "core/render_list.h"

namespace rt {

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
  if (hasFocus()) renderCaret(out, m, ct, blend);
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

GlyphText::Caret GlyphText::caret() const {
  const Layout& lay = layout();
  const double size = spec_.size > 0 && std::isfinite(spec_.size) ? spec_.size : 0;
  const Font& font = fonts_.face(spec_.bold);
  double ascent = font.ascent(size), descent = font.descent(size);
  double top = size > 0 ? lay.baseline - ascent : 0;
  // A bar as thick as a stroke of the face, just after the last character.
  double width = std::max(1.0, size * (spec_.bold ? 0.1 : 0.07));
  return {lay.startX + lay.width + size * 0.04, top, width, ascent - descent};
}

void GlyphText::renderCaret(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const {
  Caret c = caret();
  if (!(c.height > 0)) return;
  RenderCommand cmd;
  cmd.kind = RenderCommand::Kind::Fill;
  cmd.srcX = static_cast<float>(c.x);
  cmd.srcY = static_cast<float>(c.y);
  cmd.srcW = static_cast<float>(c.width);
  cmd.srcH = static_cast<float>(c.height);
  cmd.matrix = m;
  cmd.color = ct;
  cmd.blend = blend;
  cmd.fill = 0xFF000000u | (spec_.color & 0xFFFFFFu);
  out.push(cmd);
}

TextFactory makeTextFactory(Fonts& fonts) {
  return [&fonts](const TextSpec& spec) -> std::unique_ptr<TextContent> {
    return std::make_unique<GlyphText>(spec, fonts);
  };
}

}  // namespace rt
