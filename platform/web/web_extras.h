#pragma once
// The browser's online extras: the web view as a frame over the canvas
// (view.js), pictures decoded by the browser (picture.js), the video service's
// iframe player (video.js) and the rating prompt's store in local storage
// (store.js). The page calls back between frames; answers are posted to the
// runtime, so the game hears them in a loop turn.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "components/rating_prompt.h"
#include "services/picture.h"
#include "services/video_player.h"
#include "services/web_view.h"

namespace rt {

using WebPost = std::function<void(std::function<void()>)>;

class WebView final : public WebViewService {
 public:
  bool show(const std::string& url, const ViewRect& viewport) override;
  void close() override;
  bool isOpen() const override { return open_; }

 private:
  bool open_ = false;
};

class WebPictures final : public PictureService {
 public:
  explicit WebPictures(WebPost post);
  ~WebPictures() override;
  PictureId decode(std::string bytes, const PictureLimits& limits,
                   std::function<void(const PictureResult&)> done) override;
  void cancel(PictureId id) override;

  static WebPictures* current();
  void finished(PictureId id, PictureResult result);

 private:
  WebPost post_;
  PictureId next_ = 1;
  std::shared_ptr<std::unordered_map<PictureId, std::function<void(const PictureResult&)>>> owed_;
};

class WebVideo final : public VideoPlayerService {
 public:
  explicit WebVideo(WebPost post);
  ~WebVideo() override;
  std::unique_ptr<VideoPlayer> load(const VideoPlayerRequest& request, VideoPlayerEvents events) override;

  static WebVideo* current();
  // From video.js: 0 init, 1 ready, 2 state change (value), 3 failed (text).
  void event(double id, int kind, int value, std::string text);

 private:
  class Player;
  WebPost post_;
  double next_ = 1;
  std::shared_ptr<std::unordered_map<double, VideoPlayerEvents>> live_;
};

class LocalStorageRatingStore final : public RatingStore {
 public:
  std::string load() override;
  void save(const std::string& text) override;
};

}  // namespace rt
