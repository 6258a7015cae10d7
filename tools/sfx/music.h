#pragma once
// The background music: a seamless loop for the room.

#include "sound.h"

namespace sfx {

Sound makeMusic();  // linkage name "bg"

}  // namespace sfx
