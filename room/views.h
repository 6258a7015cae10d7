#pragma once
// The room's views: the labelled frames of the room clip, what kind each is,
// where its down button leads, and the hotspots of the four walls.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "my_var.h"

namespace room {

enum class ViewKind { Wall, CloseUp, Window };

struct View {
  std::string_view label;
  ViewKind kind;
  std::string_view back;  // close-ups: the wall the down button leads to
};

// Frames 2..45 of the room clip, in order: views()[i] is frame i + 2.
const std::vector<View>& views();
const View* viewOfFrame(int frame);
const View* viewOfLabel(std::string_view label);
int frameOfView(std::string_view label);

struct Hotspot {
  std::string_view name;  // mc1..mc31
  std::string_view wall;
  std::string_view leadsTo;
  // Active while this holds at the moment its wall is shown.
  std::function<bool(const MyVar&)> active;
};

const std::vector<Hotspot>& hotspots();

// The walls in the order the right arrow walks them.
inline constexpr std::string_view kWalls[] = {"main", "f1", "f2", "f3"};

}  // namespace room
