#pragma once
// One rendered sound: planar float channels at kRate, ready to encode.

#include <string>
#include <vector>

namespace sfx {

struct Sound {
  std::string id;                        // linkage name, and the file's stem
  std::vector<std::vector<float>> channels;  // one vector per channel, equal lengths
  float quality = 0.4f;                  // Vorbis VBR quality, -0.1 .. 1
};

}  // namespace sfx
