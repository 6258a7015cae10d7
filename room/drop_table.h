#pragma once
// What pressing and dropping an item does: the window an item opens, the
// target each view offers for it, and the checks that complete a group.

#include <functional>
#include <string_view>
#include <vector>

#include "groups.h"
#include "my_var.h"

namespace room {

// Pressing one of `items` outside `window` opens it, if `applies` holds.
struct WindowRow {
  std::vector<std::string_view> items;
  std::string_view window;
  std::function<bool(const MyVar&)> applies;
  std::function<bool(const MyVar&)> hideItem;  // the item leaves the bar while the window shows it
};
const std::vector<WindowRow>& windowRows();

struct DropRow {
  std::string_view view;
  std::string_view target;   // path below the room clip
  int targetFrame;
  std::string_view item;
  std::string_view hitBox;   // path below the room clip
  bool leavesBar;
  bool MyVar::*placed;
  std::string_view slot;     // path below the room clip
};
const std::vector<DropRow>& dropRows();

struct GroupCheck {
  Group group;
  std::string_view name;  // starCheck ... keyIconCheck
  std::vector<bool MyVar::*> members;
  bool MyVar::*flag;
  // What follows on the current view: a clip that goes to frame 2 and stops,
  // or plays from frame 2; or, for the key icons, the view "main".
  enum class Then { StopAt2, PlayFrom2, ShowMain } then;
  std::string_view clip;
};
const std::vector<GroupCheck>& groupChecks();
const GroupCheck& groupCheck(Group g);

}  // namespace room
