#pragma once
// The pickup routine: a tapped object glows, grows to its place (or holds
// still), pauses, fades out, and its item joins the bar. The room's pickups,
// its containers and the box prizes of the inspection windows all take their
// objects this way; each passes its own glow, target and what follows.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/behaviour.h"
#include "core/geom.h"
#include "core/paint.h"
#include "room/my_var.h"

namespace objects {

// How one object is taken.
struct Take {
  std::string_view object;       // the picture's instance name; its tap handler is object + "Fun"
  bool room::MyVar::*taken;      // the picked-up flag, set at the tap
  std::string_view item;         // the bar's item clip it becomes (`Star1`)
  double blur = 5;               // of the white glow: 5 for pickups, 12 for containers
  std::optional<rt::Point> to;   // where it grows to, in its parent's coordinates; none: where it stands
  double scale = 1.5;            // the scale it grows to, both axes
};

// The timing of the routine: grow, pause, fade.
inline constexpr double kGrowSeconds = 0.3;
inline constexpr double kPauseMs = 200;
inline constexpr double kFadeSeconds = 0.3;

// The glow of a tapped object: white, full alpha, strength 2, high quality.
rt::GlowFilter pickupGlow(double blur);

// The tap handler's name on the picture (`star1Fun`).
std::string handlerName(const Take& take);

// Makes the picture tappable: a tap runs the routine once, then `then`.
// Offering again while the handler is still there keeps one handler, so one
// tap takes the object once however often it was offered.
void offer(rt::Behaviour& owner, rt::Node& picture, const Take& take, std::function<void()> then = {});

// The routine itself, for a caller that handles the tap: "collect", glow,
// bring to the front, lock, grow and set the flag; then pause, fade, and in one
// step unlock, hide the picture and hand its item to the bar; then `then`.
// Callbacks die with the picture. `then` runs last and may leave the view.
void pickUp(rt::Behaviour& owner, rt::Node& picture, const Take& take, std::function<void()> then = {});

}  // namespace objects
