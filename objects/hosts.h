#pragma once
// The hosts of the chain's slots that are neither containers nor windows: the
// star door of "f6", whose second frame shows the clue box once both stars are
// in, and the exit lock of "f43", which only holds the key-icon places.

#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "room/my_var.h"

namespace objects {

struct HostRow {
  std::string_view cls;
  std::string_view instance;  // below the room
  std::string_view view;
  bool room::MyVar::*frame2When;  // shown on frame 2 once this is set; null: stays on frame 1
  std::vector<std::string_view> children;  // what the room and its slots find in it on frame 1
};
const std::vector<HostRow>& hosts();

class Host : public rt::Behaviour {
 public:
  explicit Host(const HostRow& row) : row_(row) {}
  void attached() override;

 private:
  const HostRow& row_;
};

}  // namespace objects
