#pragma once
// Encodes a rendered sound as an Ogg Vorbis stream.

#include <cstdint>
#include <string>
#include <vector>

#include "sound.h"

namespace sfx {

// The stream serial is derived from the id so that the bytes repeat run to run.
// Throws std::runtime_error when the encoder refuses the settings.
std::vector<std::uint8_t> encodeVorbis(const Sound& sound);

}  // namespace sfx
