#pragma once
// The online extras as the app binds them: the more-games panel and the
// walkthrough panel by their art classes, and their part of the state file.

#include <nlohmann/json_fwd.hpp>

#include "core/behaviour.h"

namespace online {

void bind(rt::Behaviours& b);

// `catalogue` (what the more-games panel shows), `walkthrough` (its player
// and panel) and `ratingPrompt`, while a room is on screen.
void addState(nlohmann::json& state, rt::Clip* appRoot);

}  // namespace online
