#pragma once
// A one-line text field drawn with the game's font: one quad per glyph, cut from
// the shared glyph cache and tinted with the field's colour.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_content.h"
#include "font.h"

namespace rt {

// UTF-8 decoding that never fails: each ill-formed piece (a stray continuation
// byte, a cut-off sequence, an overlong form, a surrogate, a value past U+10FFFF)
// becomes one U+FFFD, as much as forms the longest valid-looking start of a
// sequence, and decoding goes on with the next byte.
inline constexpr char32_t kReplacementChar = 0xFFFD;
// Decodes the codepoint that starts at `pos` and moves `pos` past it.
char32_t nextCodepoint(std::string_view utf8, size_t& pos);
std::u32string decodeUtf8(std::string_view utf8);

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

 private:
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
