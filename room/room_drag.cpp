// Pressing an item: its window, or a drag onto the one target the view offers.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/runtime.h"
#include "drop_table.h"
#include "room_clip.h"
#include "views.h"

namespace room {

// A press either opens a window or starts a drag. Window rows are tried first: one counts when it
// lists the item, applies to the store and is not the view already shown. IsClick is set just for
// a drag, so a press that opens a window needs no release handling.
void RoomClip::bstartdrag(rt::Node* it) {
  MyVar& store = MyVar::instance();
  if (store.IsClick || !it) return;
  curinvMc = it;
  // Leave puts the item back at this spot, whether or not it was dropped on a target.
  h = {it->x(), it->y()};
  const std::string_view view = viewLabel();
  for (const WindowRow& row : windowRows()) {
    if (std::find(row.items.begin(), row.items.end(), it->name()) == row.items.end()) continue;
    if (view == row.window || !row.applies(store)) continue;
    const View* v = viewOfLabel(view);
    if (v && v->kind == ViewKind::Window) return;  // inert in every other window
    store.cframe = clip().currentFrame();
    if (row.hideItem(store)) it->setVisible(false);
    showView(row.window);
    return;
  }
  store.IsClick = true;
  rt::Node* bar = it->parent();
  // Raising the item changes its place in the bar's child order; bstopdrag restores it from
  // initInd.
  if (bar) bar->bringToFront(it);
  runtime().input().startDrag(*it);
  on(runtime().stage(), rt::EventType::Release, "bstopdrag", [this](rt::Event&) { bstopdrag(); });
  rt::touchScene();
}

void RoomClip::bstopdrag() {
  MyVar& store = MyVar::instance();
  if (!store.IsClick || !curinvMc) return;
  off(runtime().stage(), rt::EventType::Release, "bstopdrag");
  rt::Node* it = curinvMc;
  if (rt::Node* bar = it->parent()) bar->setChildIndex(it, initInd[it]);
  const std::string_view view = viewLabel();
  for (const DropRow& row : dropRows()) {
    if (row.view != view || row.item != it->name()) continue;
    rt::Node* target = child(row.target);
    rt::Clip* targetClip = target ? target->asClip() : nullptr;
    // The drop counts just while the target clip rests on the row's frame, so one target can
    // accept different items at different stages.
    if (!targetClip || targetClip->currentFrame() != row.targetFrame) continue;
    rt::Node* hit = child(row.hitBox);
    if (!hit || !hit->hitTestObject(*it)) continue;
    if (row.leavesBar) invSpliceFun(it);
    playSound("fix");
    it->setVisible(false);
    store.*row.placed = true;
    if (rt::Node* slot = child(row.slot); slot && slot->asClip()) slot->asClip()->gotoAndPlay(2);
    break;
  }
  // Leave clears the id held in delayTime, so an older interval has to go before its id is
  // overwritten. IsClick stays true until that tick, so a touch end arriving in between still
  // counts as dragging and turns no view.
  runtime().timers().clear(delayTime);
  delayTime = runtime().timers().setInterval(1, [this] { delayFun(); }, guard());
}

void RoomClip::delayFun() {
  if (MyVar::instance().IsClick && curinvMc) Leave();
}

void RoomClip::Leave() {
  runtime().timers().clear(delayTime);
  delayTime = 0;
  MyVar::instance().IsClick = false;
  curinvMc->setPosition(h.x, h.y);
  runtime().input().stopDrag();
  curinvMc = nullptr;
}

void RoomClip::check(std::string_view name) {
  auto it = std::find_if(groupChecks().begin(), groupChecks().end(), [&](const GroupCheck& c) { return c.name == name; });
  if (it == groupChecks().end()) throw std::invalid_argument("no combination check named " + std::string(name));
  MyVar& store = MyVar::instance();
  for (auto member : it->members)
    if (!(store.*member)) return;
  // Reached when all members are true. The flag is set before the view changes because a wall's
  // frame action reads the store.
  store.*(it->group) = true;
  if (it->then == GroupCheck::Then::ShowMain) {
    showView("main");
    return;
  }
  rt::Node* n = child(it->clip);
  rt::Clip* c = n ? n->asClip() : nullptr;
  if (!c) return;
  if (it->then == GroupCheck::Then::StopAt2) c->gotoAndStop(2);
  else c->gotoAndPlay(2);
}

}  // namespace room
