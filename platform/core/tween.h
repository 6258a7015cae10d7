#pragma once
// Tweens of a node's x, y, scaleX, scaleY, rotation and alpha over a duration.
// Like the usual tweening libraries: the default ease is a quadratic ease-out,
// and a new tween of a property takes that property over from older tweens of
// the same node.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

class Node;

namespace ease {
double linear(double t);
double quadOut(double t);  // the default
double quadIn(double t);
double quadInOut(double t);
double backOut(double t);
}  // namespace ease

using Ease = double (*)(double);

struct TweenTo {
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
};

using TweenId = uint64_t;

class Scheduler;

class Tweens {
 public:
  explicit Tweens(const Scheduler& clock) : clock_(&clock) {}
  // Starts now, from the node's current values. `onComplete` runs
  // once the last value is set, unless the node is gone or the tween was killed.
  TweenId to(Node& node, double seconds, TweenTo target, std::function<void()> onComplete = {},
             Ease easing = ease::quadOut);
  void kill(TweenId id);
  void killTweensOf(const Node& node);
  bool running(TweenId id) const;
  size_t size() const { return tweens_.size(); }
  // The nodes that a running tween moves (each once, those still alive).
  std::vector<std::shared_ptr<Node>> nodes() const;
  // Sets every tween's values for time `nowMs`; completes those that ended.
  void update(double nowMs);
  // Earliest end time, or +infinity.
  double nextEnd() const;

 private:
  struct Prop {
    int which;  // 0 x, 1 y, 2 scaleX, 3 scaleY, 4 rotation, 5 alpha
    double from, to;
  };
  struct Tween {
    TweenId id;
    std::weak_ptr<Node> node;
    double durationMs;
    double startMs = 0;
    std::vector<Prop> props;
    std::function<void()> onComplete;
    Ease easing;
  };
  TweenId nextId_ = 1;
  std::vector<Tween> tweens_;
  const Scheduler* clock_;
};

}  // namespace rt
