#pragma once
// Pictures from bytes with stb_image (PNG, JPEG and GIF only), for the window
// and the runner. The size is read from the header and checked before any
// pixel is decoded; the answer is posted to the runtime, never given inside
// decode().

#include <functional>
#include <memory>
#include <unordered_set>

#include "services/picture.h"

namespace rt {

class StbPictures final : public PictureService {
 public:
  using Post = std::function<void(std::function<void()>)>;
  explicit StbPictures(Post post) : post_(std::move(post)) {}

  PictureId decode(std::string bytes, const PictureLimits& limits,
                   std::function<void(const PictureResult&)> done) override;
  void cancel(PictureId id) override { owed_->erase(id); }

  // The decoding itself, at once.
  static PictureResult decodeNow(const std::string& bytes, const PictureLimits& limits);

 private:
  Post post_;
  PictureId next_ = 1;
  std::shared_ptr<std::unordered_set<PictureId>> owed_ = std::make_shared<std::unordered_set<PictureId>>();
};

}  // namespace rt
