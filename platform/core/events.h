#pragma once
// Events that the display tree delivers, and handler registration keys.

#include <functional>
#include <memory>
#include <string>

#include "geom.h"

namespace rt {

class Node;

enum class EventType {
  Press,         // touch down on a node (bubbles)
  Release,       // touch up on a node (bubbles)
  Tap,           // press and release on the same node (bubbles)
  TouchBegin,    // stage-wide: a touch started anywhere
  TouchEnd,      // stage-wide: a touch ended anywhere
  TouchMove,     // stage-wide: the touch point moved
  StageRelease,  // stage-wide: the touch was released, wherever it is
  Resize,        // stage-wide: the stage changed size
  KeyDown,       // stage-wide: a key (the back key) was pressed
  Activate,      // stage-wide: the app regained focus
  Deactivate,    // stage-wide: the app lost focus
  EnterFrame,    // stage-wide: the 30 Hz frame tick, before clips advance
  FocusIn,       // on a text field: it took the keyboard focus (does not bubble)
  TextChanged,   // on a text field: typing changed its text (does not bubble)
};

// Tab and Backspace are the keys a text field handles (see Stage).
enum class Key { None, Back, Menu, Search, Tab, Backspace, Other };

struct Event {
  explicit Event(EventType t, Point at = {}) : type(t), stage(at) {}
  EventType type;
  Point stage;                // stage position of the touch
  Node* target = nullptr;     // the node hit (for node events)
  Node* currentTarget = nullptr;
  int touchId = 0;
  Key key = Key::None;
  bool handled = false;       // a key press marked as handled (consumed)
  bool propagationStopped = false;

  void consume() { handled = true; }
  void stopPropagation() { propagationStopped = true; }
};

using Handler = std::function<void(Event&)>;

// A handler is known by who registered it and a name; registering the same pair
// again does nothing, removing it by the pair works from anywhere.
struct HandlerKey {
  const void* owner = nullptr;
  std::string name;
  friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

// Whether a weak guard was given at all (as opposed to given and expired).
template <class T>
bool assigned(const std::weak_ptr<T>& w) {
  std::weak_ptr<T> empty;
  return w.owner_before(empty) || empty.owner_before(w);
}

}  // namespace rt
