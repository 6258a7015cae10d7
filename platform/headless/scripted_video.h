#pragma once
// The video player as the runner has it: a scripted player that loads and
// reports ready after a delay, never answers (and so fails at its time limit),
// or fails at once; every call made on it is noted. Its events are timers on
// the runtime's virtual clock.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime.h"
#include "services/video_player.h"

namespace rt {

class ScriptedVideo final : public VideoPlayerService {
 public:
  enum class Policy { Ready, Never, Fail };
  // "ready", "never" or "fail"; throws std::invalid_argument otherwise.
  static Policy parsePolicy(std::string_view name);

  explicit ScriptedVideo(Runtime& runtime, Policy policy = Policy::Never, double readyAfterMs = 500)
      : rt_(runtime), policy_(policy), readyAfterMs_(readyAfterMs) {}
  ~ScriptedVideo() override;

  void setPolicy(Policy p, double readyAfterMs = 500) { policy_ = p; readyAfterMs_ = readyAfterMs; }
  std::unique_ptr<VideoPlayer> load(const VideoPlayerRequest& request, VideoPlayerEvents events) override;

  // Every call on every player, in order: "load HOST ID", "setSize 650 450",
  // "cue ID 1", "destroy", "place ... shown|hidden" (only when it changes), "gone".
  const std::vector<std::string>& calls() const { return shared_->calls; }
  // Players alive now.
  int alive() const { return shared_->alive; }
  // Plays a state change on the newest live player, as the player would report it.
  void reportState(int state);

 private:
  class Player;
  Runtime& rt_;
  Policy policy_;
  double readyAfterMs_;
  struct Shared {
    std::vector<std::string> calls;
    int alive = 0;
    Player* newest = nullptr;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace rt
