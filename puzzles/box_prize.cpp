#include "box_prize.h"

#include <stdexcept>
#include <string>

#include "core/runtime.h"
#include "room/room.h"

namespace puzzles {

const std::vector<BoxPrize>& boxPrizes() {
  using M = room::MyVar;
  static const std::vector<BoxPrize> rows = {
      // box item, window, box clip, prize clip, prize flag, prize item, glow blur
      {"Box1", "f15", "Symbol83_566", "eye1", &M::eye1_Taken, "Eye1", 5},
      {"Box2", "f20", "Symbol12copy4_605", "hand2", &M::hand2_Taken, "Hand2", 5},
      {"Box3", "f29", "Symbol12copy10_674", "keyIcon2", &M::keyIcon2_Taken, "KeyIcon2", 12},
  };
  return rows;
}

const BoxPrize& boxPrize(std::string_view boxClass) {
  for (const BoxPrize& p : boxPrizes())
    if (p.boxClass == boxClass) return p;
  throw std::invalid_argument("no box prize in a clip of class " + std::string(boxClass));
}

namespace {

rt::GlowFilter prizeGlow(double blur) {
  rt::GlowFilter g;
  g.color = 0xFFFFFF;
  g.alpha = 1;
  g.blurX = g.blurY = blur;
  g.strength = 2;
  g.quality = 3;
  return g;
}

// The tap on the prize, after its handler has removed itself.
void takePrize(rt::Behaviour& box, rt::Node& prize, const BoxPrize& p) {
  room::Room& r = box.owner<room::Room>();
  r.playSound("collect");
  prize.setGlow(prizeGlow(p.glowBlur));
  if (rt::Node* parent = prize.parent()) parent->bringToFront(&prize);
  r.DisabledFunc();
  rt::Runtime& rt = box.runtime();
  // Held still at its own place and size for 0.3 s, glowing.
  rt.tweens().to(prize, 0.3, {.x = prize.x(), .y = prize.y(), .scaleX = 1, .scaleY = 1}, [&box, &prize, &p, &rt] {
    rt.timers().setTimeout(
        200,
        [&box, &prize, &p, &rt] {
          rt.tweens().to(prize, 0.3, {.alpha = 0}, [&box, &prize, &p] {
            room::Room& owner = box.owner<room::Room>();
            owner.EnabledFunc();
            prize.setVisible(false);
            owner.giveItem(p.prizeItem);  // the prize first,
            owner.takeItem(p.boxItem);    // then the box leaves the bar
            owner.showCframe();           // and the window closes without the close button's rule
          });
        },
        box.guard());
  });
  room::store().*(p.taken) = true;
}

}  // namespace

void offerPrize(rt::Behaviour& box, const BoxPrize& p) {
  box.clip().stop();
  rt::Node* prize = box.child(p.prize);
  if (!prize || room::store().*(p.taken)) return;
  box.tapOnce(prize, std::string(p.prize) + "Fun", [&box, prize, &p] { takePrize(box, *prize, p); });
}

void openingFrames(rt::Behaviour& box, const BoxPrize& p) {
  rt::Clip& c = box.clip();
  const int end = c.frameOf("end");
  c.setFrameAction(2, [&box] { box.owner<room::Room>().DisabledFunc(); });
  c.setFrameAction(end - 1, [&box] { box.owner<room::Room>().EnabledFunc(); });
  c.setFrameAction(end, [&box, &p] { offerPrize(box, p); });
}

void EggBox::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().eggs) clip().gotoAndStop("end");
  });
  openingFrames(*this, boxPrize(kClass));
}

void bindBoxPrizes(rt::Behaviours& b) { b.bind<EggBox>(std::string(EggBox::kClass)); }

}  // namespace puzzles
