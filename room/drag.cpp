/*
 * Turns a press on a bar item into either an open window or a drag, and a release into a placement
 * or a plain return. The store's IsClick marks a drag from bstartdrag until Leave, which the timer
 * started in bstopdrag reaches through delayFun.
 */
#include "drag.h"

#include <algorithm>
#include <string>

#include "core/runtime.h"
#include "drop_table.h"
#include "room_clip.h"
#include "views.h"

namespace room {

void Drag::bstartdrag(rt::Node* it) {
  MyVar& s = store();
  // A press during a drag or its pending return is dropped, or it would overwrite curinvMc and h
  // while Leave still needs them.
  if (s.IsClick || !it) return;
  curinvMc = it;
  h = {it->x(), it->y()};
  const std::string_view view = room_.viewLabel();
  for (const WindowRow& row : windowRows()) {
    if (std::find(row.items.begin(), row.items.end(), it->name()) == row.items.end()) continue;
    // In its own window an item opens nothing, so the loop runs out and the drag begins.
    if (view == row.window || !row.applies(s)) continue;
    const View* v = viewOfLabel(view);
    if (v && v->kind == ViewKind::Window) return;  // inert in every other window
    s.cframe = room_.clip().currentFrame();
    if (row.hideItem(s)) it->setVisible(false);
    room_.showView(row.window);
    return;
  }
  s.IsClick = true;
  if (rt::Node* bar = it->parent()) bar->bringToFront(it);
  room_.runtime().input().startDrag(*it);
  room_.on(room_.runtime().stage(), rt::EventType::Release, "bstopdrag", [this](rt::Event&) { bstopdrag(); });
  rt::touchScene();
}

void Drag::bstopdrag() {
  MyVar& s = store();
  if (!s.IsClick || !curinvMc) return;
  room_.off(room_.runtime().stage(), rt::EventType::Release, "bstopdrag");
  rt::Node* it = curinvMc;
  if (rt::Node* bar = it->parent()) bar->setChildIndex(it, room_.bar().initInd[it]);
  const std::string_view view = room_.viewLabel();
  for (const DropRow& row : dropRows()) {
    if (row.view != view || row.item != it->name()) continue;
    rt::Clip* target = room_.clipAt(row.target);
    // Egg1, for one, is taken only while b1Win stands on frame 2.
    if (!target || target->currentFrame() != row.targetFrame) continue;
    rt::Node* hit = room_.child(row.hitBox);
    if (!hit || !hit->hitTestObject(*it)) continue;
    if (row.leavesBar) room_.invSpliceFun(it);
    room_.playSound("fix");
    it->setVisible(false);
    s.*row.placed = true;
    if (rt::Clip* slot = room_.clipAt(row.slot)) slot->gotoAndPlay(2);
    break;
  }
  room_.runtime().timers().clear(delayTime);
  delayTime = room_.runtime().timers().setInterval(1, [this] { delayFun(); }, room_.guard());
}

void Drag::delayFun() {
  if (store().IsClick && curinvMc) Leave();
}

void Drag::Leave() {
  // The interval would go on firing every millisecond if it were not cleared here.
  room_.runtime().timers().clear(delayTime);
  delayTime = 0;
  store().IsClick = false;
  curinvMc->setPosition(h.x, h.y);
  room_.runtime().input().stopDrag();
  curinvMc = nullptr;
}

}  // namespace room
