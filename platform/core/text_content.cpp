#include "text_content.h"

#include "node.h"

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

}  // namespace rt
