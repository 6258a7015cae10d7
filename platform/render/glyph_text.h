#pragma once
// A one-line text field drawn with the game's font: one quad per glyph, cut from
// the shared glyph cache and tinted with the field's colour, and a caret in that
// colour while it has the keyboard focus.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_content.h"
#include "core/utf8.h"
#include "font.h"

namespace rt {

class GlyphText final : public TextContent {
 public:
  // `fonts` must outlive the field.
  GlyphText(TextSpec spec, Fonts& fonts);

  void render(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const override;

  // One laid-out character. x is the pen position on the baseline, in local units,
  // from the start of the run.
  struct Placed {
    const Glyph* glyph = nullptr;
    char32_t codepoint = 0;
    size_t byteOffset = 0;  // where the character starts in text()
    double x = 0, advance = 0;
  };
  struct Layout {
    std::vector<Placed> glyphs;
    double startX = 0;    // where the run begins inside the box (alignment)
    double width = 0;     // the run's advance, kerning included
    double baseline = 0;  // from the top of the box
  };
  // The current layout; made again only after the text or the render scale changed.
  const Layout& layout() const;
  // The caret drawn while the field has the keyboard focus: a bar from the
  // face's ascent to its descent after the last character, in local units.
  struct Caret {
    double x = 0, y = 0, width = 0, height = 0;
  };
  Caret caret() const;

 private:
  void renderCaret(RenderList& out, const Matrix& m, const ColorTransform& ct, BlendMode blend) const;
  void relayout() const;

  Fonts& fonts_;
  mutable Layout layout_;
  mutable std::string laidOutText_;
  mutable uint64_t laidOutGeneration_ = 0;
  mutable bool laidOut_ = false;
};

// The factory the runtime uses for the art's text fields.
TextFactory makeTextFactory(Fonts& fonts);

}  // namespace rt
