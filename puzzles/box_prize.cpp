#include "box_prize.h"

#include <stdexcept>
#include <string>

#include "objects/pickup_routine.h"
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

void offerPrize(rt::Behaviour& box, const BoxPrize& p) {
  box.clip().stop();
  rt::Node* prize = box.child(p.prize);
  if (!prize || room::store().*(p.taken)) return;
  // The pickup routine with the prize held still at its own place and size;
  // in the same step as its item joins the bar, the box leaves it and the
  // window closes without the close button's rule.
  const objects::Take take{.object = p.prize, .taken = p.taken, .item = p.prizeItem, .blur = p.glowBlur, .scale = 1};
  objects::offer(box, *prize, take, [&box, &p] {
    room::Room& r = box.owner<room::Room>();
    r.takeItem(p.boxItem);
    r.showCframe();
  });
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
