#pragma once
// A one-line text field: the art places it, code changes its text. Code can
// also make it editable: it then takes the keyboard focus on a tap and the
// characters its restriction and length allow (the stage holds the focus and
// delivers the typing, see stage.h).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content.h"
#include "symbol.h"

namespace rt {

class Node;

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

  // --- editing (every field starts as plain text) ---
  bool editable() const { return editable_; }
  void setEditable(bool on);
  // The characters typing may enter: single characters and ranges ("0-9",
  // "a-zA-Z_"); "^" switches between characters taken and characters refused
  // (a leading "^" starts from every character taken), "\" takes the next
  // character as it is ("\-", "\^"). Empty: any character. Control characters
  // never enter a one-line field.
  const std::string& restriction() const { return restriction_; }
  void setRestriction(std::string chars) { restriction_ = std::move(chars); }
  bool allows(char32_t cp) const;
  // The most characters it holds; 0: no limit.
  int maxChars() const { return maxChars_; }
  void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
  // Its place in the Tab order, lowest first; -1: not in it.
  int tabIndex() const { return tabIndex_; }
  void setTabIndex(int i) { tabIndex_ = i < 0 ? -1 : i; }
  // A field that is not selectable takes no focus and no typing (it loses the
  // focus at the end of the loop turn).
  bool selectable() const { return selectable_; }
  void setSelectable(bool on) { selectable_ = on; }
  // Editable and selectable: a tap gives it the focus, typing reaches it.
  bool takesTyping() const { return editable_ && selectable_; }
  // Whether it has the keyboard focus (set by the stage); it then draws a caret.
  bool hasFocus() const { return focused_; }

 protected:
  virtual void changed() {}
  TextSpec spec_;

 private:
  friend class Stage;
  void setFocused(bool on);

  std::string restriction_;
  int maxChars_ = 0;
  int tabIndex_ = -1;
  bool editable_ = false;
  bool selectable_ = true;
  bool focused_ = false;
};

// The text field a node shows, or null.
TextContent* textFieldOf(const Node* n);

// Text that keeps its words but draws nothing: used where no font is loaded.
class UndrawnText final : public TextContent {
 public:
  using TextContent::TextContent;
  void render(RenderList&, const Matrix&, const ColorTransform&, BlendMode) const override {}
};

using TextFactory = std::function<std::unique_ptr<TextContent>(const TextSpec&)>;

}  // namespace rt
