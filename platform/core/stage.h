#pragma once
// The top of the display tree: the size of the screen in pixels, the node on
// which stage-wide handlers (touch begin and end, release, resize, keys,
// focus, frame tick) are registered, and the keyboard focus.
//
// The keyboard focus is one editable text field, or none. A tap on a field
// that takes typing gives it the focus, Tab moves it on in the Tab order, and
// code sets or clears it. The field that takes the focus gets FocusIn; typing
// reaches the field with the focus, filtered by its restriction and its length,
// and each edit that changed its text sends it TextChanged (characters it
// refuses change nothing and send nothing). A field that stops taking typing
// or leaves the stage loses the focus at the end of the loop turn. The
// keyboard service hears of each change, so that it opens and closes.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "events.h"
#include "node.h"
#include "services/text_input.h"

namespace rt {

class Stage final : public Node {
 public:
  Stage(int w, int h) : Node("stage"), width_(w), height_(h) {}
  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  // Changes the size and dispatches Resize when it differs.
  void resize(int w, int h);
  // The colour behind everything, 0xRRGGBB.
  uint32_t background() const { return background_; }
  void setBackground(uint32_t rgb) { background_ = rgb; touchScene(); }

  // --- the keyboard focus ---
  // The field that has it, or null.
  Node* focus() const;
  // Gives the focus to `field` (FocusIn on it, unless it had it already) and
  // opens the keyboard for it; null, or a node that is no field taking typing
  // on this stage, clears the focus. Returns whether `field` has the focus.
  bool setFocus(Node* field);
  void clearFocus() { setFocus(nullptr); }
  // Typing into the field with the focus: each character its restriction
  // allows is appended while it has room; TextChanged once if any was.
  void typeText(std::string_view utf8);
  // Tab moves the focus to the next field of the Tab order (from the first
  // when none has it); Backspace takes the last character of the field.
  // Other keys do nothing here.
  void typeKey(Key k);
  // The end of a loop turn: drops a focus that no longer holds, and tells the
  // keyboard when the field moved or its text changed.
  void checkFocus();
  // Where the keyboard service is found (the runtime's; none: no keyboard).
  void setKeyboard(std::function<TextInputService*()> keyboard) { keyboard_ = std::move(keyboard); }

 private:
  std::shared_ptr<Node> focusedField() const;
  TextInputField describe(const Node& field) const;
  void dispatchOn(Node& field, EventType type);
  TextInputService* keyboard() const { return keyboard_ ? keyboard_() : nullptr; }

  int width_, height_;
  uint32_t background_ = 0x000000;
  std::weak_ptr<Node> focus_;
  std::optional<TextInputField> told_;  // what the keyboard last heard
  std::function<TextInputService*()> keyboard_;
};

}  // namespace rt
