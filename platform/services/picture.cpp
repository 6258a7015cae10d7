/*
 * Refuses pictures by size, with the reason as text.
 */
#include "picture.h"

namespace rt {

std::string pictureTooLarge(int width, int height, const PictureLimits& limits) {
  if (width <= 0 || height <= 0) return "a picture without pixels";
  // Widened before multiplying, so the product cannot overflow int when maxSide is large.
  if (width > limits.maxSide || height > limits.maxSide || static_cast<int64_t>(width) * height > limits.maxPixels)
    return "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is larger than allowed";
  return "";
}

}  // namespace rt
