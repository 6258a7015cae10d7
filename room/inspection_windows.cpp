/*
 * Closing a window looks up the current view label in a static table of rules. The matching rule
 * names a bar item and a store flag: if the flag is set the item is hidden, otherwise it is shown
 * and the rule's callback sets its frame or refreshes its marks. The room then goes to the frame
 * kept in cframe. The label must be read before that last step, because it changes the current
 * view.
 */
#include "inspection_windows.h"

#include <functional>
#include <string>

#include "core/runtime.h"
#include "room_clip.h"

namespace room {

namespace {

struct CloseRule {
  // The flag is held as a pointer to member, so the table can be built once and still read the
  // store's value at each close.
  std::string_view window;
  std::string_view item;
  bool MyVar::*usedUp;  // then the item is hidden
  // Otherwise, after the item shows again.
  std::function<void(RoomClip&, rt::Clip&, MyVar&)> otherwise;
};

// The holder item joins the end of the bar the first time its window closes.
void addOnce(RoomClip& room, rt::Node& holder, bool MyVar::*added, MyVar& s) {
  // andInvFunc appends without looking for duplicates, so without this guard a second close would
  // put the same node in the row twice.
  if (s.*added) return;
  s.*added = true;
  room.andInvFunc(&holder);
}

auto secondFrameIf(bool MyVar::*flag) {
  // The flag is tested when the window closes, not when the table is built. If it is false the
  // item stays on its present frame.
  return [flag](RoomClip&, rt::Clip& it, MyVar& s) {
    if (s.*flag) it.gotoAndStop(2);
  };
}

const std::vector<CloseRule>& closeRules() {
  using M = MyVar;
  static const std::vector<CloseRule> rules = {
      {"f7", "Clue1", &M::Check1, secondFrameIf(&M::clue1_Hitted)},
      {"f15", "Box1", &M::eye1_Taken,
       [](RoomClip& r, rt::Clip& it, MyVar& s) {
         if (s.eggs) it.gotoAndStop(2);
         else r.windows().visiFun();
       }},
      {"f18", "Clue2", &M::Check2, secondFrameIf(&M::clue2_Hitted)},
      {"f20", "Box2", &M::hand2_Taken, secondFrameIf(&M::Check2)},
      {"f23", "ClrPpr", &M::Check3,
       [](RoomClip& r, rt::Clip& it, MyVar& s) {
         // closebtnfun has already made the item visible, which andInvFunc leaves to its caller.
         addOnce(r, it, &M::inv2, s);
         r.windows().visiFun1();
       }},
      {"f27", "Crds", &M::txtEntr1,
       [](RoomClip& r, rt::Clip& it, MyVar& s) {
         addOnce(r, it, &M::inv, s);
         r.windows().visiFun2();
       }},
      {"f29", "Box3", &M::keyIcon2_Taken, secondFrameIf(&M::txtEntr1)},
      {"f32", "Clrs", &M::Check6,
       [](RoomClip& r, rt::Clip& it, MyVar& s) {
         addOnce(r, it, &M::inv1, s);
         if (s.clrPapers) it.gotoAndStop(2);
         else r.windows().visiFun3();
       }},
      {"f39", "Scroll", &M::Check10, secondFrameIf(&M::scroll_Hitted)},
  };
  return rules;
}

// Marks of a holder item: mark s shows exactly when member s of the family is placed.
void marks(RoomClip& room, std::string_view itemName, const char* prefix, Family placed, int members) {
  rt::Node* it = room.item(itemName);
  if (!it) return;
  // A missing mark is skipped. The count must not exceed the family's size, or flag() throws.
  for (int s = 1; s <= members; ++s)
    if (rt::Node* mark = it->child(prefix + std::to_string(s))) mark->setVisible(store().flag(placed, s));
}

}  // namespace

void InspectionWindows::closebtnfun() {
  room_.playSound("Arrowsnd");
  MyVar& s = store();
  // For example, in "f23" with Check3 false, ClrPpr is shown, joins the bar if inv2 is still
  // false, and has c1 and c2 refreshed.
  const std::string_view view = room_.viewLabel();
  for (const CloseRule& rule : closeRules()) {
    if (rule.window != view) continue;
    rt::Node* it = room_.item(rule.item);
    if (!it) break;
    if (s.*rule.usedUp) {
      it->setVisible(false);
    } else {
      it->setVisible(true);
      if (rt::Clip* c = it->asClip()) rule.otherwise(room_, *c, s);
    }
    break;
  }
  // Runs even when no rule matched or the item was missing. Without a value in cframe the view
  // stays.
  showCframe();
}

void InspectionWindows::showCframe() {
  if (auto frame = store().cframe) room_.showFrame(*frame);
}

void InspectionWindows::visiFun() { marks(room_, "Box1", "e", Family::EggHitted, 2); }
void InspectionWindows::visiFun1() { marks(room_, "ClrPpr", "c", Family::ClrPieceHitted, 2); }
void InspectionWindows::visiFun3() { marks(room_, "Clrs", "c", Family::ClrPaperHitted, 2); }

void InspectionWindows::visiFun2() {
  // The marks come first because the loop below reads their visibility: if card 2 is placed, c2 is
  // visible and its child a2 goes to frame 2 when seven2 is set, else to frame 1.
  marks(room_, "Crds", "c", Family::CardHitted, 3);
  rt::Node* crds = room_.item("Crds");
  if (!crds) return;
  MyVar& s = store();
  for (int k = 1; k <= 3; ++k) {
    rt::Node* mark = crds->child("c" + std::to_string(k));
    if (!mark || !mark->visible()) continue;
    rt::Node* face = mark->child("a" + std::to_string(k));
    if (rt::Clip* f = face ? face->asClip() : nullptr) f->gotoAndStop(s.flag(Family::Seven, k) ? 2 : 1);
  }
}

}  // namespace room
