#pragma once
// For a platform that can embed neither a web page nor the video player (the
// window): the web view opens its address in the system browser and shows
// nothing over the game, and there is no player to load, so the game offers
// the video's page in the system browser instead.

#include "services/system.h"
#include "services/video_player.h"
#include "services/web_view.h"

namespace rt {

class SystemBrowserWebView final : public WebViewService {
 public:
  explicit SystemBrowserWebView(SystemService& system) : system_(system) {}
  bool show(const std::string& url, const ViewRect&) override {
    system_.openUrl(url);  // it refuses anything but http and https
    return false;
  }
  void close() override {}
  bool isOpen() const override { return false; }

 private:
  SystemService& system_;
};

class NoVideoPlayers final : public VideoPlayerService {
 public:
  std::unique_ptr<VideoPlayer> load(const VideoPlayerRequest&, VideoPlayerEvents) override { return nullptr; }
};

}  // namespace rt
