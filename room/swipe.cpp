/*
 * Turns stage touches into steps between views. Arming records where a touch begins; its end is
 * checked against distance, drift and the abi line, then passed to the room's navigation. A swipe
 * that is acted on disarms the handlers first, and the next view must arm them again.
 */
#include "swipe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/runtime.h"
#include "room_clip.h"
#include "shell/shell_clip.h"

namespace room {

namespace {
constexpr double kTravel = 150, kDrift = 100;

// Drops the fraction toward zero: 99.9 gives 99 and -3.7 gives -3. The clamp precedes the cast
// because converting an out-of-range double to int32_t is undefined; NaN and infinities become 0.
int32_t wholePixels(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(std::clamp(v, lo, hi)));
}
}  // namespace

void Swipe::SwipeAndTap() {
  fingerX = fingerY = 0;
  touchMoveID = 0;
  rt::Stage& stage = room_.runtime().stage();
  room_.on(stage, rt::EventType::TouchBegin, "onTouchBegin", [this](rt::Event& e) { onTouchBegin(e.stage, e.touchId); });
  room_.on(stage, rt::EventType::TouchEnd, "onTouchEnd", [this](rt::Event& e) { onTouchEnd(e.stage); });
}

void Swipe::remov() {
  fingerX = fingerY = 0;
  touchMoveID = 0;
  room_.off(room_.runtime().stage(), rt::EventType::TouchBegin, "onTouchBegin");
  room_.off(room_.runtime().stage(), rt::EventType::TouchEnd, "onTouchEnd");
}

void Swipe::onTouchBegin(rt::Point p, int id) {
  fingerX = wholePixels(p.x);
  fingerY = wholePixels(p.y);
  touchMoveID = id;
}

double Swipe::swipeLine() const {
  rt::Node* abi = room_.child("abi");
  // No line means no lower limit for sideways swipes.
  if (!abi) return std::numeric_limits<double>::infinity();
  return room_.clip().localToGlobal({abi->x(), abi->y()}).y;
}

void Swipe::onTouchEnd(rt::Point p) {
  if (room_.shell().Pause || room_.swipe) return;
  const double x0 = fingerX, y0 = fingerY;
  auto visible = [this](const char* name) {
    rt::Node* n = room_.child(name);
    return n && n->visible();
  };
  const bool dragging = store().IsClick;
  // Both tests are strict: with a start at y 300, the release must lie between 200 and 400 and
  // above the line.
  const bool level = y0 - kDrift < p.y && p.y < y0 + kDrift && p.y < swipeLine();
  // The first rule whose geometry matches decides, even when its button is hidden.
  if (p.x < x0 - kTravel && level) {
    if (visible("rightbtn") && !dragging) {
      remov();
      room_.nav().stepWall(+1);
    }
  } else if (p.x > x0 + kTravel && level) {
    if (visible("leftbtn") && !dragging) {
      remov();
      room_.nav().stepWall(-1);
    }
  } else if (p.y < y0 - kTravel && x0 - kDrift < p.x && p.x < x0 + kDrift) {
    if (visible("downbtn") && !dragging) {
      remov();
      room_.nav().stepBack();
    }
  }
}

}  // namespace room
