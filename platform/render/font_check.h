#pragma once
// A TrueType font checked before the rasterizer reads it. stb_truetype trusts
// every offset, count and index in the file, so one damaged byte would send it
// reading past the font's data; this walks every table it reads, the way it
// reads them, and names the first thing that lies outside.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

// "" when every read the rasterizer makes stays inside `size` bytes and every
// glyph index it meets is below the font's glyph count; otherwise the problem
// ("the cmap maps U+0037 to glyph 900, past the font's 300 glyphs").
std::string checkTrueType(const uint8_t* data, size_t size, size_t fontStart);

}  // namespace rt
