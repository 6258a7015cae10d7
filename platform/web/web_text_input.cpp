/*
 * Forwards a field's place, size and text to the page, with 1 or 0 for a digit keyboard.
 */
#include "web_text_input.h"

#include "page_js.h"

namespace rt {

// An empty restriction gives false, which the loop alone would not. "0-9" passes, hyphen included;
// "0-9." fails at the dot.
bool WebTextInput::digitsOnly(const TextInputField& f) {
  if (f.restriction.empty()) return false;
  for (char c : f.restriction)
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

void WebTextInput::show(const TextInputField& f) {
  er_text_show(f.x, f.y, f.width, f.height, f.text.c_str(), digitsOnly(f) ? 1 : 0);
}

void WebTextInput::update(const TextInputField& f) {
  er_text_update(f.x, f.y, f.width, f.height, f.text.c_str(), digitsOnly(f) ? 1 : 0);
}

void WebTextInput::hide() { er_text_hide(); }

}  // namespace rt
