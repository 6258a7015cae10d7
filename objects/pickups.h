#pragma once
// Pickup clips: a clip in a close-up view that holds one object's picture and
// offers it to a tap, which runs the pickup routine.

#include <optional>
#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "core/geom.h"
#include "room/my_var.h"

namespace objects {

struct PickupRow {
  std::string_view cls;
  std::string_view object;  // the picture's instance name
  bool room::MyVar::*taken;
  std::string_view item;
  std::string_view view;
  std::optional<rt::Point> to;  // none: it holds still where it stands
  double scale;
  // The frame that offers the object. `mDoor` shows the cover on frame 1 and
  // the colour piece, the plates and the eagle box on frame 2.
  int offersOn = 1;
  std::string_view instance = {};  // the room's name for it, where the room addresses it
};
const std::vector<PickupRow>& pickups();

class Pickup : public rt::Behaviour {
 public:
  explicit Pickup(const PickupRow& row) : row_(row) {}
  void attached() override;

 private:
  void arm();
  const PickupRow& row_;
};

}  // namespace objects
