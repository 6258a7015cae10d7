// The inventory bar: four slots at x = 100..400 of the bar, the newest item in
// the fourth once there are four or more, scrolled by holding the arrows.
#include "core/runtime.h"
#include "room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"

namespace room {

namespace {
constexpr double kSpacing = 100, kFirstSlot = 100, kLastSlot = 400, kStep = 10;
constexpr int kPollsBeforeGivingUp = 25;
}  // namespace

rt::Node* RoomClip::item(std::string_view name) const {
  for (size_t i = 1; i < invArray.size(); ++i)
    if (invArray[i] && invArray[i]->name() == name) return invArray[i];
  return nullptr;
}

std::vector<std::string> RoomClip::barNames() const {
  std::vector<std::string> names;
  for (size_t i = 1; i < andInvArray.size(); ++i) names.push_back(andInvArray[i] ? andInvArray[i]->name() : "");
  return names;
}

void RoomClip::setArrowAlpha(double a) {
  for (const char* name : {"Larrow", "Rarrow"})
    if (rt::Node* n = child(name)) n->setAlpha(a);
}

void RoomClip::netWaitFun() {
  ++netCnt;
  const int status = root().netStatus;
  if (status == 1 || (netCnt >= kPollsBeforeGivingUp && status == 2)) {
    netCnt = 0;
    if (rt::Node* loader = shell().clip().child("bLoader")) loader->setVisible(false);
    runtime().timers().clear(netPoll);
    netPoll = 0;
    invSetupFun();
  }
}

void RoomClip::invSetupFun() {
  if (rt::Node* n = child("invmc")) n->setVisible(false);
  rt::Node* bar = child("speedControl");
  rt::Node* bg = bar ? bar->child("invBg") : nullptr;
  if (bar) bar->setVisible(true);
  if (bg) bg->setVisible(true);
  if (rt::Node* ref = child("refInvMc")) {
    if (bg) {
      bg->setScaleX(ref->scaleX());
      bg->setScaleY(ref->scaleY());
    }
    if (bar) bar->setPosition(ref->x(), ref->y());
  }
  setArrowAlpha(0.5);
  if (rt::Node* help = bar ? bar->child("helpBut") : nullptr) {
    help->setButtonMode(true);
    onTap(*help, "helpFunc", [this] { helpFunc(); });
  }
  if (rt::Node* n = child("helpBut")) n->setVisible(false);
  if (rt::Node* n = child("pausebut")) n->setVisible(false);
  auto arrow = [this](const char* name, const char* press, const char* release, int moving) {
    rt::Node* a = child(name);
    if (!a) return;
    a->setButtonMode(true);
    on(*a, rt::EventType::Press, press, [this, moving](rt::Event&) { invMoveNum = moving; });
    on(*a, rt::EventType::Release, release, [this](rt::Event&) { invMoveNum = 0; });
  };
  arrow("Larrow", "invLeftMoves", "invLeftStop", 1);
  arrow("Rarrow", "invRightMoves", "invRightStop", 2);
  runtime().onFrame({this, "invMoveFun"}, [this] { invMoveFun(); }, guard());
}

void RoomClip::andInvFunc(rt::Node* it) {
  if (!it) return;
  andInvArray.push_back(it);
  const int n = barCount();
  it->setPosition(kSpacing * n, values);
  if (n >= 5) setArrowAlpha(1);
  if (n >= 4) invRevArrangeFun();
}

void RoomClip::invRevArrangeFun() {
  const int n = barCount();
  for (int k = n; k >= 1; --k) andInvArray[static_cast<size_t>(k)]->setPosition(kLastSlot - kSpacing * (n - k), values);
}

void RoomClip::invArrangeFun() {
  const int n = barCount();
  for (int k = 1; k <= n; ++k) andInvArray[static_cast<size_t>(k)]->setPosition(kSpacing * k, values);
}

void RoomClip::invResetFun(int j) {
  const int n = barCount();
  rt::Node* first = andInvArray[static_cast<size_t>(j)];
  first->setPosition(first->x() - kSpacing, values);
  for (int k = j + 1; k <= n; ++k)
    andInvArray[static_cast<size_t>(k)]->setPosition(andInvArray[static_cast<size_t>(k - 1)]->x() + kSpacing, values);
}

void RoomClip::invSpliceFun(rt::Node* it) {
  for (int j = 1; j <= barCount(); ++j) {
    if (andInvArray[static_cast<size_t>(j)] != it) continue;
    andInvArray.erase(andInvArray.begin() + j);
    if (j <= barCount()) invResetFun(j);
    break;
  }
  if (barCount() <= 4) {
    setArrowAlpha(0.5);
    invArrangeFun();
  }
}

void RoomClip::invMoveFun() {
  const int n = barCount();
  if (n < 4) return;
  if (invMoveNum == 1 && andInvArray[1]->x() < kFirstSlot) {
    for (int k = 1; k <= n; ++k) andInvArray[static_cast<size_t>(k)]->setX(andInvArray[static_cast<size_t>(k)]->x() + kStep);
    if (andInvArray[1]->x() >= kFirstSlot) {
      invMoveNum = 0;
      invArrangeFun();
    }
  } else if (invMoveNum == 2 && andInvArray[static_cast<size_t>(n)]->x() > kLastSlot) {
    for (int k = 1; k <= n; ++k) andInvArray[static_cast<size_t>(k)]->setX(andInvArray[static_cast<size_t>(k)]->x() - kStep);
    if (andInvArray[static_cast<size_t>(n)]->x() <= kLastSlot) {
      invMoveNum = 0;
      invRevArrangeFun();
    }
  }
}

}  // namespace room
