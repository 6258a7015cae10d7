/*
 * Runs a three-field digit lock from text and focus events. setUp wires the fields, and each text
 * change goes through textChanged, which moves the focus, compares the fields and may call
 * accepted. The store's txtEntr1 carries the result across visits: once it is set, frame 1 jumps
 * straight to "end" and no field is wired.
 */
#include "code_box.h"

#include "box_prize.h"
#include "core/runtime.h"
#include "room/my_var.h"
#include "room/room.h"

namespace puzzles {

namespace {

constexpr double kOpenDelayMs = 500;
constexpr std::string_view kCode = "7";  // each of the three digits

bool allCardsTurned() {
  const room::MyVar& s = room::store();
  return s.seven1 && s.seven2 && s.seven3;
}

}  // namespace

void CodeBox::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().txtEntr1) {
      clip().gotoAndStop("end");
      return;
    }
    setUp();
  });
  // Frame 2 takes the room's input, the frame before "end" gives it back, and
  // "end" offers the key icon.
  openingFrames(*this, boxPrize(kClass));
}

void CodeBox::setUp() {
  for (int n = 1; n <= kFields; ++n) {
    rt::TextContent* f = textField(field(n));
    if (!f) continue;
    f->setEditable(true);
    f->setSelectable(true);
    f->setRestriction("0-9");
    f->setMaxChars(1);
    f->setTabIndex(n);
    rt::Node& node = *child(field(n));
    on(node, rt::EventType::TextChanged, "txtChanged", [this, n](rt::Event&) { textChanged(n); });
    on(node, rt::EventType::FocusIn, "txtFocus", [this, n](rt::Event&) { focusIn(n); });
  }
  focusOn(field(1));  // the phone's keyboard opens on the first field
}

// A full field has no room for a second character under the limit of 1, so it is emptied as it
// gains the focus.
void CodeBox::focusIn(int n) { setText(field(n), ""); }

void CodeBox::textChanged(int n) {
  owner<room::Room>().playSound("type");
  // The focus moves before the code is checked, so a wrong or premature code also ends with the
  // focus cleared.
  moveFocusOn(n);
  for (int k = 1; k <= kFields; ++k)
    if (textOf(field(k)) != kCode) return;
  // The cards are consulted only on a text change, so turning the last card afterwards does not
  // open the box until a digit is typed again.
  if (allCardsTurned()) accepted();
}

void CodeBox::moveFocusOn(int n) {
  // The search starts at n itself, so a field that was just emptied keeps the focus. With field 2
  // typed, 3 full and 1 empty, this loop finds nothing and the next one returns to field 1.
  for (int k = n; k <= kFields; ++k)
    if (textOf(field(k)).empty()) {
      focusOn(field(k));
      return;
    }
  for (int k = 1; k <= kFields; ++k)
    if (textOf(field(k)).empty()) {
      focusOn(field(k));
      return;
    }
  clearFocus();  // all three hold a digit: the keyboard closes
}

void CodeBox::accepted() {
  room::Room& room = owner<room::Room>();
  room.playSound("correct");
  // Set before the delay, so a visit that begins before the box has opened already counts as
  // solved.
  room::store().txtEntr1 = true;
  room.takeItem("Crds");
  for (int n = 1; n <= kFields; ++n) {
    if (rt::TextContent* f = textField(field(n))) f->setSelectable(false);
    if (rt::Node* node = child(field(n))) {
      off(*node, rt::EventType::TextChanged, "txtChanged");
      off(*node, rt::EventType::FocusIn, "txtFocus");
    }
  }
  runtime().timers().setTimeout(kOpenDelayMs, [this] { clip().gotoAndPlay(2); }, guard());
}

void bindCodeBox(rt::Behaviours& b) { b.bind<CodeBox>(std::string(CodeBox::kClass)); }

}  // namespace puzzles
