/*
 * setText() and setColor() ignore an equal value; otherwise they store it and call the changed()
 * hook before touchScene(), so a subclass has reacted by then. allows() judges one codepoint for
 * typing and does not filter setText().
 */
#include "text_content.h"

#include "node.h"
#include "utf8.h"

namespace rt {

void TextContent::setText(std::string utf8) {
  if (spec_.text == utf8) return;
  spec_.text = std::move(utf8);
  changed();
  touchScene();
}

void TextContent::setColor(uint32_t rgb) {
  if (spec_.color == rgb) return;
  spec_.color = rgb;
  changed();
  touchScene();
}

Rect TextContent::bounds() const { return {0, 0, spec_.width, spec_.size * 1.25}; }

void TextContent::setEditable(bool on) { editable_ = on; }

void TextContent::setFocused(bool on) {
  if (focused_ == on) return;
  focused_ = on;
  touchScene();  // the caret comes or goes
}

// The last listed item covering cp decides: with "a-z^m", the range first allows m, then m, listed
// after the ^, refuses it.
bool TextContent::allows(char32_t cp) const {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == kReplacementChar) return false;
  if (restriction_.empty()) return true;
  const std::u32string r = decodeUtf8(restriction_);
  bool taking = true;                  // what the characters listed now do
  bool allowed = !r.empty() && r[0] == U'^';  // a leading ^ starts from everything
  for (size_t i = 0; i < r.size(); ++i) {
    char32_t c = r[i];
    if (c == U'^') {
      taking = !taking;
      continue;
    }
    if (c == U'\\' && i + 1 < r.size()) c = r[++i];
    char32_t last = c;
    // A "-" with nothing after it is an ordinary character: "a-" lists a and -.
    if (i + 2 < r.size() && r[i + 1] == U'-') {
      last = r[i + 2];
      i += 2;
      if (last == U'\\' && i + 1 < r.size()) last = r[++i];
    }
    if (cp >= c && cp <= last) allowed = taking;
  }
  return allowed;
}

TextContent* textFieldOf(const Node* n) { return n ? dynamic_cast<TextContent*>(n->content()) : nullptr; }

}  // namespace rt
