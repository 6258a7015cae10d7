/*
 * Lets callers reach nodes by path without testing for a miss first. When nothing is found, clipAt
 * gives null, textOf an empty string, and setText and show do nothing. The focus calls go through
 * the clip's stage and have no effect while it has none.
 */
#include "behaviour.h"

#include "stage.h"

namespace rt {

void Behaviour::tapOnce(Node* target, std::string name, std::function<void()> fn) {
  if (!target) return;
  target->setButtonMode(true);
  onTap(*target, name, [this, target, name, fn = std::move(fn)] {
    offTap(*target, name);
    fn();
  });
}

Clip* Behaviour::clipAt(std::string_view path) const {
  Node* n = child(path);
  return n ? n->asClip() : nullptr;
}

std::string Behaviour::textOf(std::string_view path) const {
  Node* n = child(path);
  // A null content or one of another kind makes the cast null, which reads as empty text.
  auto* field = n ? dynamic_cast<TextContent*>(n->content()) : nullptr;
  return field ? field->text() : std::string();
}

void Behaviour::setText(std::string_view path, std::string text) {
  Node* n = child(path);
  if (auto* field = n ? dynamic_cast<TextContent*>(n->content()) : nullptr) field->setText(std::move(text));
}

TextContent* Behaviour::textField(std::string_view path) const { return textFieldOf(child(path)); }

bool Behaviour::focusOn(std::string_view path) {
  Stage* s = clip_->stage();
  return s && s->setFocus(child(path));
}

void Behaviour::clearFocus() {
  if (Stage* s = clip_->stage()) s->clearFocus();
}

void Behaviour::show(std::string_view path, bool visible) {
  if (Node* n = child(path)) n->setVisible(visible);
}

}  // namespace rt
