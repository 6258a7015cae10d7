#pragma once
// Containers: a clip with a door, lid or flap over one or two objects. Its door
// state in the store (0 never opened, 1 open, 2 closed again) rebuilds it on
// every showing. It opens when a condition holds, on a tap on its door, or by
// itself; its objects are taken with the pickup routine, the last one taken
// closes it, and a tap closes it or opens it again while an object remains.
// Also their copies: second pictures that show the door state and nothing more.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "core/geom.h"
#include "room/my_var.h"

namespace objects {

enum class Opens {
  Condition,  // once `when` holds (a group placed, a key placed, a puzzle solved)
  Tap,        // a tap on the door control on frame 1
  Itself,     // as soon as it is shown, after `delayMs`
};

struct ContainerObject {
  std::string_view name;  // the picture's instance name
  bool room::MyVar::*taken;
  std::string_view item;
};

struct ContainerRow {
  std::string_view cls;
  int room::MyVar::*door;
  std::vector<ContainerObject> objects;  // one, or two
  Opens opens;
  bool room::MyVar::*when = nullptr;  // Condition
  std::string_view control = {};      // Tap: door1, door2, dr
  double delayMs = 0;                 // Itself: 0 decides at once
  std::string_view view = {};         // where it stands ("" inside a puzzle's host)
  std::string_view instance = {};     // its path below the room, where the room addresses it
  int depth = 1;                      // 1: a child of the room; 2: of a host in the room
  int open = 0, close = 0;            // O and C, the frames labelled "open" and "close"
  std::optional<rt::Point> to = {};   // the pickup's target; none: where the object stands
  double scale = 1.5;

  // The close and reopen controls are named after the first object.
  std::string closeControl() const { return std::string(objects.front().name) + "close"; }
  std::string openControl() const { return std::string(objects.front().name) + "open"; }
};
const std::vector<ContainerRow>& containers();

inline constexpr double kContainerGlowBlur = 12;

class Container : public rt::Behaviour {
 public:
  explicit Container(const ContainerRow& row) : row_(row) {}
  void attached() override;

 private:
  void firstFrame();
  void fromDoorState(bool orElsePlay);
  void atOpen();
  void atClose();
  bool allTaken() const;
  const ContainerRow& row_;
};

// A mark of a copy: a child shown exactly when its flag is set.
struct CopyMark {
  std::string_view child;
  bool room::MyVar::*flag;
};

struct ContainerCopyRow {
  std::string_view cls;
  std::string_view copyOf;
  int room::MyVar::*door;
  int open, close;
  std::vector<CopyMark> marks = {};        // set after the door's jump
  bool room::MyVar::*playsWhen = nullptr;  // with the door at 0, plays its opening (silently, unlocked)
  bool room::MyVar::*frame2When = nullptr; // first goes to frame 2, before the door's jump
  std::vector<std::string_view> slotCopies = {};  // children that are slot copies
};
const std::vector<ContainerCopyRow>& containerCopies();

class ContainerCopy : public rt::Behaviour {
 public:
  explicit ContainerCopy(const ContainerCopyRow& row) : row_(row) {}
  void attached() override;

 private:
  const ContainerCopyRow& row_;
};

}  // namespace objects
