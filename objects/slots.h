#pragma once
// Placement slots: the place in a host where a dropped item shows in place.
// The room's drop table sets the placed flag and plays the slot from frame 2;
// the slot locks input while it plays and, at its last frame, asks the room to
// check its group or moves its host on. Every showing rebuilds it from its flag.
// Also their copies in second pictures of the hosts, and the box windows.

#include <optional>
#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "room/groups.h"
#include "room/my_var.h"

namespace objects {

// How a slot shows itself when its view is shown with the item placed.
enum class Restore {
  End,     // at its last frame, labelled "end" (that frame's action runs)
  Hide,    // hidden: the box window shows the box in its second frame
  Frame2,  // on frame 2 without frame 2's action, so input stays free (the key2 slot)
};

// What the slot's last frame does.
enum class AtEnd {
  Check,           // the group's check, while the group flag is still false
  HostStopsAt2,    // a box slot: its window to frame 2
  HostPlaysFrom2,  // a key slot: its container opens
};

struct SlotRow {
  std::string_view cls;
  bool room::MyVar::*placed;
  std::string_view instance;  // host.slot below the room (as the drop table plays it)
  std::string_view view;
  int last;                   // K: lock on 2, unlock on K-1
  AtEnd atEnd;
  Restore restore;
  std::optional<room::Group> group = {};  // group slots
};
const std::vector<SlotRow>& slots();

class Slot : public rt::Behaviour {
 public:
  explicit Slot(const SlotRow& row) : row_(row) {}
  void attached() override;

 private:
  void lastFrame();
  const SlotRow& row_;
};

// A copy of a slot in a second picture of its host: the slot's frames, but it
// only restores; it never plays by itself.
struct SlotCopyRow {
  std::string_view cls;
  std::string_view copyOf;
  bool room::MyVar::*placed;
  int last;              // K
  Restore restore;       // End or Frame2
  bool startsParent;     // key slot copies: at K, the parent plays from frame 2
};
const std::vector<SlotCopyRow>& slotCopies();

class SlotCopy : public rt::Behaviour {
 public:
  explicit SlotCopy(const SlotCopyRow& row) : row_(row) {}
  void attached() override;

 private:
  const SlotCopyRow& row_;
};

// The box windows of "f15", "f20" and "f29": frame 1 takes the box, frame 2
// shows it opened.
struct BoxWindowRow {
  std::string_view cls;
  std::string_view instance;
  std::string_view view;
  bool room::MyVar::*placed;
  std::string_view slot, hit;  // the box slot and the drop area on frame 1
};
const std::vector<BoxWindowRow>& boxWindows();

class BoxWindow : public rt::Behaviour {
 public:
  explicit BoxWindow(const BoxWindowRow& row) : row_(row) {}
  void attached() override;

 private:
  const BoxWindowRow& row_;
};

// A key slot starts its container only from the container's closed first
// frame: a container that has already rebuilt itself from its door flag
// ("open" or "close") keeps that state when the slot restores after it.
bool hostStillClosed(rt::Clip& slot);

}  // namespace objects
