/*
 * Stops the clip on each frame it reaches and, on the frame named in its row, makes the object's
 * picture tappable through offer, which hands the tap to the pickup routine. The flag in the store
 * keeps a taken object from being offered again.
 */
#include "pickups.h"

#include "pickup_routine.h"

namespace objects {

const std::vector<PickupRow>& pickups() {
  using M = room::MyVar;
  using P = rt::Point;
  static const std::vector<PickupRow> rows = {
      {"Symbol117_499", "star1", &M::star1_Taken, "Star1", "f4", P{-9, -32}, 1.5},
      {"Symbol119_502", "star2", &M::star2_Taken, "Star2", "f5", P{-3, -31}, 1.5},
      {"Symbol47_558", "egg1", &M::egg1_Taken, "Egg1", "f12", P{-1, -8}, 1.5},
      {"Symbol258_559", "egg2", &M::egg2_Taken, "Egg2", "f13", P{-9, -32}, 1.5},
      {"Symbol260_560", "box1", &M::box1_Taken, "Box1", "f14", std::nullopt, 1},
      {"Symbol267copy_576", "eye2", &M::eye2_Taken, "Eye2", "f16", P{44, 101}, 2.5},
      {"Symbol273_595", "box2", &M::box2_Taken, "Box2", "f19", P{-13, -24}, 1.2},
      {"Symbol294_664", "box3", &M::box3_Taken, "Box3", "f28", P{25, -24}, 1.2},
      {"Symbol54_544", "clrPiece1", &M::clrPiece1_Taken, "ClrPiece1", "f11", P{-9, -32}, 1.5, 2, "mDoor"},
  };
  return rows;
}

void Pickup::attached() {
  // Every frame gets an action because the offer may come later than frame 1: clrPiece1 has
  // offersOn 2, so frame 1 only stops and the picture is armed when the clip reaches frame 2.
  for (int f = 1; f <= clip().totalFrames(); ++f)
    frame(f, [this, f] {
      clip().stop();
      if (f == row_.offersOn) arm();
    });
}

void Pickup::arm() {
  if (room::store().*row_.taken) return;  // the picture has hidden itself
  rt::Node* picture = child(row_.object);
  if (!picture) return;
  offer(*this, *picture, {.object = row_.object, .taken = row_.taken, .item = row_.item, .blur = 5, .to = row_.to,
                          .scale = row_.scale});
}

}  // namespace objects
