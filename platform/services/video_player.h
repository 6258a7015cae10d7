#pragma once
// The video service's embeddable player, loaded over the network. Its events
// arrive later, as events on the one thread. A player that cannot load (no
// network, an error, no answer within the time limit) reports `failed`; after
// `failed` or the player's destruction nothing more arrives.

#include <functional>
#include <memory>
#include <string>

namespace rt {

struct VideoPlayerRequest {
  std::string host;     // the video service, http or https
  std::string videoId;  // the video the player is made for
  double timeoutMs = 15000;  // ready within this, or failed
};

struct VideoPlayerEvents {
  std::function<void()> init;                 // the component has loaded and can be scripted
  std::function<void()> ready;                // the player's "onReady"
  std::function<void(int)> stateChange;       // "onStateChange": -1, 0, 1, 2, 3 or 5
  std::function<void(std::string)> failed;    // why it cannot play
};

class VideoPlayer {
 public:
  // Takes the player away at once; no event follows.
  virtual ~VideoPlayer() = default;
  // The player's size in the units of the node that holds it.
  virtual void setSize(double width, double height) = 0;
  virtual void cueVideoById(const std::string& videoId, double startSeconds) = 0;
  // Stops and unloads what plays; a later cue loads the video again.
  virtual void destroy() = 0;
  // Where the holding node's origin stands on the stage and its scale, in
  // stage pixels, and whether it shows: the player follows its holder.
  virtual void place(double x, double y, double scaleX, double scaleY, bool visible) = 0;
};

class VideoPlayerService {
 public:
  virtual ~VideoPlayerService() = default;
  // Null when this platform has no player component to embed.
  virtual std::unique_ptr<VideoPlayer> load(const VideoPlayerRequest& request, VideoPlayerEvents events) = 0;
  // The page of the video in the system browser, where no player is embedded.
  static std::string watchPage(const VideoPlayerRequest& r) { return r.host + "/watch?v=" + r.videoId; }
};

}  // namespace rt
