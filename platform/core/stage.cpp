/*
 * Carries out focus changes and typed edits on a field that is held only weakly, since it may die
 * or stop taking typing between calls. setFocus is the one place that changes focus_; checkFocus
 * goes through it to drop a stale focus, and both typing methods call checkFocus first. told_
 * remembers the last description meant for the keyboard service, so checkFocus sends an update
 * only when something differs.
 */
#include "stage.h"

#include <algorithm>
#include <vector>

#include "text_content.h"
#include "utf8.h"

namespace rt {

namespace {

bool holdsFocus(const Node* n, const Stage* stage) {
  const TextContent* t = textFieldOf(n);
  return t && t->takesTyping() && const_cast<Node*>(n)->stage() == stage;
}

// Fields in the Tab order, in depth order: shown, taking typing, with an index.
void tabFields(Node& n, std::vector<Node*>& out) {
  // A hidden node takes its whole subtree out of the Tab order.
  if (!n.visible()) return;
  if (const TextContent* t = textFieldOf(&n); t && t->takesTyping() && t->tabIndex() >= 0) out.push_back(&n);
  for (const auto& k : n.children()) tabFields(*k, out);
}

}  // namespace

void Stage::resize(int w, int h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  touchScene();
  Event e{EventType::Resize};
  e.target = e.currentTarget = this;
  dispatch(e);
}

std::shared_ptr<Node> Stage::focusedField() const {
  std::shared_ptr<Node> n = focus_.lock();
  return holdsFocus(n.get(), this) ? n : nullptr;
}

Node* Stage::focus() const { return focusedField().get(); }

TextInputField Stage::describe(const Node& field) const {
  TextInputField f;
  Rect b = field.stageBounds();
  f.x = b.x;
  f.y = b.y;
  f.width = b.width;
  f.height = b.height;
  if (const TextContent* t = textFieldOf(&field)) {
    f.text = t->text();
    f.restriction = t->restriction();
    f.maxChars = t->maxChars();
  }
  return f;
}

void Stage::dispatchOn(Node& field, EventType type) {
  // Keeps the field alive while its handlers run, even if one removes it from the tree.
  std::shared_ptr<Node> keep = field.shared_from_this();
  Event e{type};
  e.target = e.currentTarget = &field;
  field.dispatch(e);
}

bool Stage::setFocus(Node* field) {
  std::shared_ptr<Node> old = focus_.lock();
  if (!holdsFocus(field, this)) {
    if (TextContent* t = textFieldOf(old.get())) t->setFocused(false);
    focus_.reset();
    // hide() is called only if a field was described before, so clearing an empty focus twice
    // stays silent.
    if (told_) {
      told_.reset();
      if (TextInputService* kb = keyboard()) kb->hide();
    }
    return false;
  }
  told_ = describe(*field);
  if (old.get() == field) {
    // A tap on the field that has the focus: the keyboard may have been put away.
    if (TextInputService* kb = keyboard()) kb->show(*told_);
    return true;
  }
  // The old field loses its focused state before the new one gains it, so the two never hold it
  // together.
  if (TextContent* t = textFieldOf(old.get())) t->setFocused(false);
  focus_ = field->weak_from_this();
  textFieldOf(field)->setFocused(true);
  if (TextInputService* kb = keyboard()) kb->show(*told_);
  dispatchOn(*field, EventType::FocusIn);
  // Asked afresh, because a FocusIn handler may have moved or cleared the focus.
  return focus_.lock().get() == field;
}

void Stage::checkFocus() {
  std::shared_ptr<Node> n = focus_.lock();
  if (holdsFocus(n.get(), this)) {
    TextInputField f = describe(*n);
    if (told_ != f) {
      told_ = f;
      if (TextInputService* kb = keyboard()) kb->update(f);
    }
    return;
  }
  // When the focused field was destroyed, `n` is null but told_ is still set, and the keyboard has
  // to be hidden.
  if (n || told_) setFocus(nullptr);
}

void Stage::typeText(std::string_view utf8) {
  checkFocus();
  std::shared_ptr<Node> n = focusedField();
  if (!n) return;
  TextContent& t = *textFieldOf(n.get());
  std::string text = t.text();
  size_t count = countCodepoints(text);
  bool edited = false;
  for (size_t pos = 0; pos < utf8.size();) {
    size_t start = pos;
    char32_t cp = nextCodepoint(utf8, pos);
    // `pos` is already past this character, so only it is dropped. With maxChars 5 and the text
    // "abcd", typing "xyz" appends x and refuses y and z; a limit of 0 means no limit.
    if (!t.allows(cp) || (t.maxChars() > 0 && count >= static_cast<size_t>(t.maxChars()))) continue;
    text.append(utf8.substr(start, pos - start));
    ++count;
    edited = true;
  }
  if (!edited) return;
  t.setText(std::move(text));
  dispatchOn(*n, EventType::TextChanged);
}

void Stage::typeKey(Key k) {
  checkFocus();
  std::shared_ptr<Node> n = focusedField();
  if (k == Key::Tab) {
    std::vector<Node*> order;
    tabFields(*this, order);
    if (order.empty()) return;
    // Stable, so fields with equal indices stay in depth order.
    std::stable_sort(order.begin(), order.end(),
                     [](Node* a, Node* b) { return textFieldOf(a)->tabIndex() < textFieldOf(b)->tabIndex(); });
    auto at = std::find(order.begin(), order.end(), n.get());
    // Wraps around: with indices 0, 1 and 2, Tab on the last field goes back to the first.
    Node* next = at == order.end() || at + 1 == order.end() ? order.front() : *(at + 1);
    setFocus(next);
  } else if (k == Key::Backspace && n) {
    TextContent& t = *textFieldOf(n.get());
    const std::string& text = t.text();
    if (text.empty()) return;
    // Characters differ in byte length, so the text is walked from its start until `last` is where
    // the final one begins. For "aé", of 1 and 2 bytes, `last` ends at 1 and "a" remains.
    size_t last = 0;
    for (size_t pos = 0; pos < text.size();) {
      last = pos;
      nextCodepoint(text, pos);
    }
    t.setText(text.substr(0, last));
    dispatchOn(*n, EventType::TextChanged);
  }
}

}  // namespace rt
