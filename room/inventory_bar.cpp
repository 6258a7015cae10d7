/*
 * Collected items form a row of nodes 100 apart, which scrolls by moving every x by 10 per frame.
 * prepareItems must run first to fill the lookup list; startPoll then waits on the network status,
 * and invSetupFun places the bar and connects arrows and frame handler. The arrow handlers only
 * record a direction, in invMoveNum while held and in comeToRest_ after release, and invMoveFun
 * does the scrolling. Both node lists keep a null at index 0, so positions count from 1.
 */
#include "inventory_bar.h"

#include <cmath>

#include "core/runtime.h"
#include "items.h"
#include "room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"

namespace room {

namespace {
// The four slots stand at 100, 200, 300 and 400. The step divides the spacing evenly, so ten steps
// carry the row exactly one slot.
constexpr double kSpacing = 100, kFirstSlot = 100, kLastSlot = 400, kStep = 10;
// At one poll per 100 ms this is about 2.5 seconds.
constexpr int kPollsBeforeGivingUp = 25;
}  // namespace

void InventoryBar::prepareItems() {
  invArray.assign(1, nullptr);
  rt::Node* bar = room_.child("speedControl");
  for (std::string_view name : kItemNames) {
    rt::Node* it = bar ? bar->child(name) : nullptr;
    // A missing item is stored as null too, so that later names keep their positions.
    invArray.push_back(it);
    if (!it) continue;
    it->setVisible(false);
    it->setButtonMode(true);
    it->setMouseChildren(false);
    initInd[it] = bar->childIndex(it);
    room_.on(*it, rt::EventType::Press, "bstartdrag", [this, it](rt::Event&) { room_.drag().bstartdrag(it); });
  }
  values = 30;
  andInvArray.assign(1, nullptr);
  invMoveNum = 0;
}

void InventoryBar::startPoll() {
  if (rt::Node* loader = room_.shell().clip().child("bLoader")) loader->setVisible(true);
  netCnt = 0;
  // Clearing the earlier task keeps a second call from leaving two polls running.
  room_.runtime().timers().clear(netPoll);
  netPoll = room_.runtime().timers().setInterval(100, [this] { netWaitFun(); }, room_.guard());
}

rt::Node* InventoryBar::item(std::string_view name) const {
  for (size_t i = 1; i < invArray.size(); ++i)
    if (invArray[i] && invArray[i]->name() == name) return invArray[i];
  return nullptr;
}

std::vector<std::string> InventoryBar::barNames() const {
  std::vector<std::string> names;
  for (size_t i = 1; i < andInvArray.size(); ++i) names.push_back(andInvArray[i] ? andInvArray[i]->name() : "");
  return names;
}

void InventoryBar::setArrowAlpha(double a) {
  for (const char* name : {"Larrow", "Rarrow"})
    if (rt::Node* n = room_.child(name)) n->setAlpha(a);
}

void InventoryBar::netWaitFun() {
  ++netCnt;
  const int status = room_.root().netStatus;
  // Status 1 ends the wait at once, while status 2 is accepted only from tick 25 on: seen at tick
  // 10, it still waits for 15 more. With other values the poll goes on.
  if (status == 1 || (netCnt >= kPollsBeforeGivingUp && status == 2)) {
    netCnt = 0;
    if (rt::Node* loader = room_.shell().clip().child("bLoader")) loader->setVisible(false);
    // The poll is cleared before the set-up, so invSetupFun runs once per poll, and the zero makes
    // pollRunning() false.
    room_.runtime().timers().clear(netPoll);
    netPoll = 0;
    invSetupFun();
  }
}

void InventoryBar::invSetupFun() {
  room_.show("invmc", false);
  rt::Node* bar = room_.child("speedControl");
  rt::Node* bg = bar ? bar->child("invBg") : nullptr;
  if (bar) bar->setVisible(true);
  if (bg) bg->setVisible(true);
  if (rt::Node* ref = room_.child("refInvMc")) {
    if (bg) {
      bg->setScaleX(ref->scaleX());
      bg->setScaleY(ref->scaleY());
    }
    if (bar) bar->setPosition(ref->x(), ref->y());
  }
  setArrowAlpha(0.5);
  if (rt::Node* help = bar ? bar->child("helpBut") : nullptr) {
    help->setButtonMode(true);
    room_.onTap(*help, "helpFunc", [this] { room_.help().helpFunc(); });
  }
  // This is the room's own helpBut; the one connected above is a child of the bar.
  room_.show("helpBut", false);
  room_.show("pausebut", false);
  auto arrow = [this](const char* name, const char* press, const char* release, int moving) {
    rt::Node* a = room_.child(name);
    if (!a) return;
    a->setButtonMode(true);
    room_.on(*a, rt::EventType::Press, press, [this, moving](rt::Event&) {
      invMoveNum = moving;
      comeToRest_ = 0;
      // Remembered so that the release can tell a tap that moved nothing from a scroll that ended
      // on a slot. An empty row has no first item to read.
      pressedAt_ = barCount() >= 1 ? at(1)->x() : 0;
    });
    room_.on(*a, rt::EventType::Release, release, [this](rt::Event&) { arrowReleased(); });
  };
  arrow("Larrow", "invLeftMoves", "invLeftStop", 1);
  arrow("Rarrow", "invRightMoves", "invRightStop", 2);
  room_.runtime().onFrame({&room_, "invMoveFun"}, [this] { invMoveFun(); }, room_.guard());
}

void InventoryBar::stopScrolling() { room_.runtime().offFrame({&room_, "invMoveFun"}); }

void InventoryBar::andInvFunc(rt::Node* it) {
  if (!it) return;
  andInvArray.push_back(it);
  // The count includes the new item. A fifth item is first put at 500, then the right-aligned
  // layout moves it to 400 and the first item to 0, so the newest is in view.
  const int n = barCount();
  it->setPosition(kSpacing * n, values);
  if (n >= 5) setArrowAlpha(1);
  if (n >= 4) invRevArrangeFun();
}

void InventoryBar::invRevArrangeFun() {
  const int n = barCount();
  // Lays the row out from its right end: with six items, item 6 stands at 400 and item 1 at -100.
  for (int k = n; k >= 1; --k) at(k)->setPosition(kLastSlot - kSpacing * (n - k), values);
}

void InventoryBar::invArrangeFun() {
  const int n = barCount();
  for (int k = 1; k <= n; ++k) at(k)->setPosition(kSpacing * k, values);
}

void InventoryBar::invResetFun(int j) {
  const int n = barCount();
  // Expects j to be a valid position after the removal. If the second of items at 100, 200, 300
  // and 400 has gone, the new second moves from 300 to 200 and the third follows to 300; items
  // before j keep their place.
  rt::Node* first = at(j);
  first->setPosition(first->x() - kSpacing, values);
  for (int k = j + 1; k <= n; ++k) at(k)->setPosition(at(k - 1)->x() + kSpacing, values);
}

void InventoryBar::invSpliceFun(rt::Node* it) {
  for (int j = 1; j <= barCount(); ++j) {
    if (at(j) != it) continue;
    andInvArray.erase(andInvArray.begin() + j);
    // When the last item was removed, nothing stands behind it to move up.
    if (j <= barCount()) invResetFun(j);
    break;
  }
  // Four items or fewer fit the slots, so any scroll offset is dropped and the row starts at 100
  // again.
  if (barCount() <= 4) {
    setArrowAlpha(0.5);
    invArrangeFun();
  }
}

// A row let go between two slots, or tapped without moving, steps on to the
// next slot in its direction: no item is left half across a slot's frame, and a
// tap on an arrow moves the row one slot. The holds scroll as before.
void InventoryBar::arrowReleased() {
  const int moving = invMoveNum;
  invMoveNum = 0;
  if (moving == 0 || barCount() < 4) return;
  const double x = at(1)->x();
  // Using floor keeps the offset between 0 and 100 for negative x as well: -130 gives 70.
  const double offset = x - kFirstSlot * std::floor(x / kFirstSlot);  // where it stands between two slots
  const bool aligned = std::abs(offset) < 1e-6 || std::abs(offset - kSpacing) < 1e-6;
  if (aligned && x != pressedAt_) return;  // it moved and rests on a slot already
  comeToRest_ = moving;
}

void InventoryBar::invMoveFun() {
  const int n = barCount();
  if (n < 4) return;
  // Finishing a released step takes priority over a held arrow. From x = 0 with direction 1, ten
  // frames bring the first item to 100, where the remainder is 0 and the motion ends.
  if (comeToRest_ != 0) {
    const double step = comeToRest_ == 1 ? kStep : -kStep;
    const bool free = comeToRest_ == 1 ? at(1)->x() < kFirstSlot : at(n)->x() > kLastSlot;
    if (free)
      for (int k = 1; k <= n; ++k) at(k)->setX(at(k)->x() + step);
    // fmod keeps the sign of x, so -130 gives -30; hence the absolute values. Being near 100 also
    // counts as aligned, to absorb rounding.
    const double r = std::fmod(at(1)->x(), kSpacing);
    if (!free || std::abs(r) < 1e-6 || std::abs(std::abs(r) - kSpacing) < 1e-6) comeToRest_ = 0;
    return;
  }
  if (invMoveNum == 1 && at(1)->x() < kFirstSlot) {
    for (int k = 1; k <= n; ++k) at(k)->setX(at(k)->x() + kStep);
    // At the end of the row the exact layout replaces the summed steps. Clearing invMoveNum also
    // makes the later release do nothing.
    if (at(1)->x() >= kFirstSlot) {
      invMoveNum = 0;
      invArrangeFun();
    }
  } else if (invMoveNum == 2 && at(n)->x() > kLastSlot) {
    for (int k = 1; k <= n; ++k) at(k)->setX(at(k)->x() - kStep);
    if (at(n)->x() <= kLastSlot) {
      invMoveNum = 0;
      invRevArrangeFun();
    }
  }
}

}  // namespace room
