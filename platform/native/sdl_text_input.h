#pragma once
// The window's keyboard for text fields: SDL's text input runs only while a
// field has the focus, with the field's place as the input method's rectangle
// (where a phone's keyboard or a desktop's composition window goes). What the
// player types comes back as SDL_TEXTINPUT events (SdlInput).

#include "services/text_input.h"

namespace rt {

class SdlWindow;

class SdlTextInput final : public TextInputService {
 public:
  // Stops the text input SDL starts by itself on desktops: no field has the focus yet.
  explicit SdlTextInput(const SdlWindow& window);
  void show(const TextInputField& field) override;
  void update(const TextInputField& field) override;
  void hide() override;

 private:
  void place(const TextInputField& field) const;
  const SdlWindow& window_;
};

}  // namespace rt
