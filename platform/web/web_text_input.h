#pragma once
// The browser's keyboard for text fields (text_input.js): an <input> over the
// field with the focus, so that a phone opens its on-screen keyboard, and its
// typing handed to the runtime's one text path (er_web_text, er_web_key).

#include "services/text_input.h"

namespace rt {

class WebTextInput final : public TextInputService {
 public:
  void show(const TextInputField& field) override;
  void update(const TextInputField& field) override;
  void hide() override;
  // Whether a field taking only digits: the phone's keyboard of digits then.
  static bool digitsOnly(const TextInputField& field);
};

}  // namespace rt
