#pragma once
// Pictures decoded from downloaded bytes (PNG, JPEG, GIF and what else the
// platform's decoder reads). A body that is no picture, or is over the limits
// in bytes or pixels, fails as a failed download does. The answer arrives
// later, as an event on the one thread; it never blocks the caller.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {

struct PictureLimits {
  size_t maxBytes = 2u << 20;
  int maxSide = 2048;               // pixels, either way
  int64_t maxPixels = 1024 * 1024;  // width * height
};

struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, premultiplied, rows top to bottom
};

struct PictureResult {
  bool ok = false;
  DecodedPicture picture;
  std::string error;
};

using PictureId = uint64_t;

class PictureService {
 public:
  virtual ~PictureService() = default;
  virtual PictureId decode(std::string bytes, const PictureLimits& limits,
                           std::function<void(const PictureResult&)> done) = 0;
  // The callback of a cancelled decode never runs.
  virtual void cancel(PictureId id) = 0;
};

// Checks a picture's size against the limits; "" when it passes, else why not.
std::string pictureTooLarge(int width, int height, const PictureLimits& limits);

}  // namespace rt
