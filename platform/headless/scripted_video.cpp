/*
 * Loading a video here makes a player whose events are timers set according to the policy in force
 * at that moment. Calls on it become lines of text in a log that the service and its players own
 * together, so a player can still write its last line after the service is gone. The same shared
 * record tells reportState() which player to reach.
 */
#include "scripted_video.h"

#include <cstdio>
#include <stdexcept>

namespace rt {

namespace {
// %g keeps six significant digits and drops trailing zeros: 650.0 gives "650", 0.5 gives "0.5".
std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

ScriptedVideo::Policy ScriptedVideo::parsePolicy(std::string_view name) {
  if (name == "ready") return Policy::Ready;
  if (name == "never") return Policy::Never;
  if (name == "fail") return Policy::Fail;
  throw std::invalid_argument("unknown player policy \"" + std::string(name) + "\" (ready, never or fail)");
}

class ScriptedVideo::Player final : public VideoPlayer {
 public:
  Player(Runtime& rt, std::shared_ptr<Shared> shared, VideoPlayerEvents events)
      : rt_(rt), shared_(std::move(shared)), events_(std::move(events)) {
    ++shared_->alive;
    shared_->newest = this;
  }
  ~Player() override {
    // Needs the runtime still alive, so a player must be destroyed before it.
    for (TaskId t : tasks_) rt_.timers().clear(t);
    *live_ = false;
    --shared_->alive;
    // An older player going leaves a newer one in place.
    if (shared_->newest == this) shared_->newest = nullptr;
    shared_->calls.push_back("gone");
  }
  void setSize(double w, double h) override { shared_->calls.push_back("setSize " + num(w) + " " + num(h)); }
  void cueVideoById(const std::string& id, double start) override {
    shared_->calls.push_back("cue " + id + " " + num(start));
  }
  void destroy() override { shared_->calls.push_back("destroy"); }
  void place(double x, double y, double sx, double sy, bool visible) override {
    std::string p = "place " + num(x) + " " + num(y) + " " + num(sx) + " " + num(sy) + (visible ? " shown" : " hidden");
    // Compares the text, so a move too small for six digits counts as none: x going from 100 to
    // 100.0001 logs nothing. Only the last placement is remembered, so returning to an earlier one
    // is logged again.
    if (p == lastPlace_) return;
    lastPlace_ = p;
    shared_->calls.push_back(p);
  }

  // Runs `fn` after `ms` unless the player is gone by then.
  void after(double ms, std::function<void()> fn) {
    // The callbacks passed in hold a bare player pointer, so the flag is checked before they touch
    // it.
    std::weak_ptr<bool> live = live_;
    tasks_.push_back(rt_.timers().setTimeout(ms, [live, fn = std::move(fn)] {
      if (auto l = live.lock(); l && *l) fn();
    }));
  }
  VideoPlayerEvents& events() { return events_; }

 private:
  Runtime& rt_;
  std::shared_ptr<Shared> shared_;
  VideoPlayerEvents events_;
  std::vector<TaskId> tasks_;
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
  std::string lastPlace_;
};

ScriptedVideo::~ScriptedVideo() = default;

std::unique_ptr<VideoPlayer> ScriptedVideo::load(const VideoPlayerRequest& request, VideoPlayerEvents events) {
  shared_->calls.push_back("load " + request.host + " " + request.videoId);
  auto p = std::make_unique<Player>(rt_, shared_, std::move(events));
  Player* player = p.get();
  switch (policy_) {
    case Policy::Ready:
      // With the default 500 ms, init comes at 250 and ready at 500. Each handler is optional and
      // tested when its timer fires.
      player->after(readyAfterMs_ / 2, [player] {
        if (player->events().init) player->events().init();
      });
      player->after(readyAfterMs_, [player] {
        if (player->events().ready) player->events().ready();
      });
      break;
    case Policy::Never: {
      double limit = request.timeoutMs;
      player->after(limit, [player, limit] {
        if (player->events().failed) player->events().failed("no answer within " + num(limit) + " ms");
      });
      break;
    }
    case Policy::Fail:
      // Fails from a timer rather than inside load(), so the caller has the player in hand before
      // it hears of the failure.
      player->after(1, [player] {
        if (player->events().failed) player->events().failed("the player cannot be loaded");
      });
      break;
  }
  return p;
}

void ScriptedVideo::reportState(int state) {
  // Does nothing when there is no newest player or it has no handler; the number is passed on
  // unchecked.
  if (Player* p = shared_->newest; p && p->events().stateChange) p->events().stateChange(state);
}

}  // namespace rt
