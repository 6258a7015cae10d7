#pragma once
// Finding nodes by dotted instance paths, and where a node shows on the stage.

#include <string>
#include <string_view>

#include "core/node.h"

namespace rt {

// The first node, in depth order (pre-order, bottom child first), whose path of
// instance names below `base` matches; `*` matches one name, `**` any run of
// levels (none included). Only nodes shown on screen (themselves and every
// ancestor visible) match. Null if none.
Node* findByPath(Node& base, std::string_view path);

// The dotted path of instance names from below `base` down to `n`, with `*`
// for a level that has no name; "" when n is not below base.
std::string nodePath(const Node& n, const Node& base);

// Union of the stage bounds of what the node draws where it is visible.
Rect visibleStageBounds(const Node& n);

}  // namespace rt
