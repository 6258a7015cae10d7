#pragma once
// What still runs under a node: what the runner's `settle` waits for.

#include <string>
#include <vector>

#include "core/runtime.h"

namespace rt {

// The activity under `node` (itself included), one line each, its node named
// by its path below `base`:
// - "clip PATH playing (frame F of N)": a clip shown on screen, of more than
//   one frame, that plays. A loop of plain art (no behaviour and no stop in its
//   timeline, such as a twinkle) never ends and is scenery, not activity.
// - "tween of PATH": a running tween moves the node.
// - "delay of PATH": a one-shot delay guarded by the node is still to fire.
// Repeating timers, intervals and frame handlers are the game's steady beat
// and not counted.
std::vector<std::string> activityUnder(Runtime& runtime, const Node& node, const Node& base);

}  // namespace rt
