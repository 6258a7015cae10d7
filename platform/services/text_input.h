#pragma once
// The keyboard for the game's editable text fields. The game keeps the fields
// and their text; the backend is told when a field takes or loses the keyboard
// focus, and where that field shows, so that it can open its keyboard over it
// (a phone's on-screen keyboard, an input method's window). What the player
// types comes back through the runtime's one text path, never through here.

#include <string>

namespace rt {

// The field with the focus, as the keyboard needs to know it.
struct TextInputField {
  double x = 0, y = 0, width = 0, height = 0;  // where it shows, in stage pixels
  std::string text;                            // what it holds
  std::string restriction;                     // the characters it takes ("0-9"); empty: any
  int maxChars = 0;                            // 0: no limit
  friend bool operator==(const TextInputField&, const TextInputField&) = default;
};

class TextInputService {
 public:
  virtual ~TextInputService() = default;
  // A field took the focus, or a tap on the field that has it asks for the
  // keyboard again: open it for this field.
  virtual void show(const TextInputField& field) = 0;
  // The field with the focus moved, changed size or changed its text.
  virtual void update(const TextInputField& field) = 0;
  // No field has the focus any more: close the keyboard.
  virtual void hide() = 0;
};

}  // namespace rt
