#pragma once
// A control of the art that takes one tap: a door, a close or reopen area, a
// cover's handle. The art draws them as hit areas, which on their own pass a
// touch to the clip holding them; a control takes it itself.

#include <functional>
#include <string>

#include "core/behaviour.h"

namespace objects {

// Registers a tap on the control that removes itself when it fires (as
// Behaviour::tapOnce); registering it again while it waits keeps one. Null: nothing.
inline void tapControl(rt::Behaviour& owner, rt::Node* control, std::string name, std::function<void()> fn) {
  if (!control) return;
  control->setInteractive(true);
  owner.tapOnce(control, std::move(name), std::move(fn));
}

}  // namespace objects
