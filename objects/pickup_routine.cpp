/*
 * Takes an object from its picture to the item bar: offer waits for the tap, then pickUp locks the
 * room and chains grow, pause and fade through callbacks, about 0.8 s from tap to item (0.3 + 0.2
 * + 0.3). The unlock sits in the last callback, so input stays disabled for the whole chain.
 */
#include "pickup_routine.h"

#include <memory>

#include "core/runtime.h"
#include "room/room.h"

namespace objects {

rt::GlowFilter pickupGlow(double blur) {
  return {.color = 0xFFFFFF, .alpha = 1, .blurX = blur, .blurY = blur, .strength = 2, .quality = 3};
}

std::string handlerName(const Take& take) { return std::string(take.object) + "Fun"; }

void offer(rt::Behaviour& owner, rt::Node& picture, const Take& take, std::function<void()> then) {
  rt::Node* pic = &picture;
  owner.tapOnce(pic, handlerName(take), [&owner, pic, take, then = std::move(then)] { pickUp(owner, *pic, take, then); });
}

void pickUp(rt::Behaviour& owner, rt::Node& picture, const Take& take, std::function<void()> then) {
  room::Room& room = owner.owner<room::Room>();
  rt::Runtime& rt = owner.runtime();
  room.playSound("collect");
  picture.setGlow(pickupGlow(take.blur));
  if (rt::Node* parent = picture.parent()) parent->bringToFront(&picture);
  room.DisabledFunc();
  const rt::Point at = take.to.value_or(rt::Point{picture.x(), picture.y()});
  rt::Node* pic = &picture;
  // The timer gets this weak pointer so that its callback is dropped with the picture, which it
  // holds as a raw pointer.
  std::weak_ptr<rt::Node> alive = picture.weak_from_this();
  // The picture lives under the room, so while it is there so is the room.
  auto tweenEnd2 = [&room, pic, item = std::string(take.item), then = std::move(then)] {
    room.EnabledFunc();
    pic->setVisible(false);
    room.giveItem(item);
    if (then) then();
  };
  auto tweenEnd1 = [&rt, pic, alive, tweenEnd2 = std::move(tweenEnd2)] {
    rt.timers().setTimeout(
        kPauseMs, [&rt, pic, tweenEnd2] { rt.tweens().to(*pic, kFadeSeconds, {.alpha = 0}, tweenEnd2); }, alive);
  };
  rt.tweens().to(picture, kGrowSeconds, {.x = at.x, .y = at.y, .scaleX = take.scale, .scaleY = take.scale},
                 std::move(tweenEnd1));
  // Set now and not after the fade, so a view rebuilt during the animation already treats the
  // object as gone.
  room::store().*take.taken = true;
}

}  // namespace objects
