#pragma once
// PNG files of textures, for screenshots and contact sheets.

#include <filesystem>

#include "texture.h"

namespace rt {

// Writes the texture (premultiplied) as an RGBA PNG; throws std::runtime_error
// naming the file when it cannot be written.
void writePng(const Texture& t, const std::filesystem::path& file);

}  // namespace rt
