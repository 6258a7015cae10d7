#pragma once
// The room's objects as the app binds them: item pictures, pickups, placement
// slots and their copies, box windows, containers and their copies, and the
// hosts of the chain's slots.

#include "core/behaviour.h"

namespace objects {

// Binds every object family's behaviour to the art classes of its members.
void bind(rt::Behaviours& b);

}  // namespace objects
