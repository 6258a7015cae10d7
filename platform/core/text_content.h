#pragma once
// A one-line text field: the art places it, code changes its text.

#include <functional>
#include <memory>
#include <string>

#include "content.h"
#include "symbol.h"

namespace rt {

class TextContent : public Content {
 public:
  explicit TextContent(TextSpec spec) : spec_(std::move(spec)) {}
  const std::string& text() const { return spec_.text; }
  void setText(std::string utf8);
  const TextSpec& spec() const { return spec_; }
  void setColor(uint32_t rgb);
  // The field's box: its width, and a height of 1.25 × the size.
  Rect bounds() const override;
  bool hits(Point p) const override { return bounds().contains(p); }

 protected:
  virtual void changed() {}
  TextSpec spec_;
};

// Text that keeps its words but draws nothing: used where no font is loaded.
class UndrawnText final : public TextContent {
 public:
  using TextContent::TextContent;
  void render(RenderList&, const Matrix&, const ColorTransform&, BlendMode) const override {}
};

using TextFactory = std::function<std::unique_ptr<TextContent>(const TextSpec&)>;

}  // namespace rt
