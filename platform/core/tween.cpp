/*
 * Moves node properties from their values at the start towards targets as time passes. to()
 * records the start values and takes properties over from older tweens; update(), called with
 * times from the same clock, eases and writes the values, then removes finished tweens and runs
 * their callbacks. Nodes are held weakly, so a tween does not keep its node alive.
 */
#include "tween.h"

#include <algorithm>
#include <limits>

#include "node.h"
#include "scheduler.h"

namespace rt {

namespace ease {
double linear(double t) { return t; }
double quadOut(double t) { return t * (2 - t); }
double quadIn(double t) { return t * t; }
double quadInOut(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }
// Overshoots before settling: at t = 0.5 it gives about 1.088, so values pass the target for a
// while.
double backOut(double t) {
  const double s = 1.70158;
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
}  // namespace ease

namespace {
double get(const Node& n, int which) {
  switch (which) {
    case 0: return n.x();
    case 1: return n.y();
    case 2: return n.scaleX();
    case 3: return n.scaleY();
    case 4: return n.rotation();
    default: return n.alpha();
  }
}
void set(Node& n, int which, double v) {
  switch (which) {
    case 0: n.setX(v); break;
    case 1: n.setY(v); break;
    case 2: n.setScaleX(v); break;
    case 3: n.setScaleY(v); break;
    case 4: n.setRotation(v); break;
    default: n.setAlpha(v); break;
  }
}
}  // namespace

TweenId Tweens::to(Node& node, double seconds, TweenTo target, std::function<void()> onComplete, Ease easing) {
  const std::optional<double>* wanted[6] = {&target.x, &target.y, &target.scaleX,
                                            &target.scaleY, &target.rotation, &target.alpha};
  Tween tw;
  tw.id = nextId_++;
  tw.node = node.weak_from_this();
  tw.durationMs = std::max(0.0, seconds * 1000.0);
  tw.startMs = clock_->now();
  tw.onComplete = std::move(onComplete);
  tw.easing = easing ? easing : ease::quadOut;
  for (int i = 0; i < 6; ++i) {
    if (!wanted[i]->has_value()) continue;
    // The new tween joins tweens_ only after this loop, so the takeover below cannot strip its own
    // properties.
    tw.props.push_back({i, get(node, i), **wanted[i]});
    // Overwrite: older tweens of this node let go of the property.
    for (auto& other : tweens_) {
      if (other.node.lock().get() != &node) continue;
      other.props.erase(std::remove_if(other.props.begin(), other.props.end(), [i](const Prop& p) { return p.which == i; }),
                        other.props.end());
    }
  }
  // A tween left with nothing to do is dropped without completing, as it was taken over.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
                  return t.node.lock().get() == &node && t.props.empty();
                }),
                tweens_.end());
  tweens_.push_back(std::move(tw));
  return tweens_.back().id;
}

void Tweens::kill(TweenId id) {
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; }),
                tweens_.end());
}

void Tweens::killTweensOf(const Node& node) {
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
                  // Tweens whose node has expired are removed here too, whichever node was asked
                  // for.
                  auto n = t.node.lock();
                  return !n || n.get() == &node;
                }),
                tweens_.end());
}

std::vector<std::shared_ptr<Node>> Tweens::nodes() const {
  std::vector<std::shared_ptr<Node>> out;
  for (const auto& t : tweens_)
    if (auto n = t.node.lock(); n && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(std::move(n));
  return out;
}

bool Tweens::running(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
}

void Tweens::update(double nowMs) {
  // Works from a copy of the ids because a callback may start or kill tweens, which would
  // invalidate iterators into tweens_. Tweens started during this pass wait for the next update.
  std::vector<TweenId> ids;
  ids.reserve(tweens_.size());
  for (const auto& t : tweens_) ids.push_back(t.id);
  for (TweenId id : ids) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
    // An earlier callback in this pass killed or replaced this tween.
    if (it == tweens_.end()) continue;
    // Holding the node keeps it alive through the setters and the callback.
    std::shared_ptr<Node> node = it->node.lock();
    if (!node) {
      tweens_.erase(it);
      continue;
    }
    // Ended by the very sum nextEnd() reports, so a turn at that time ends it:
    // the fraction alone can fall short of 1 by rounding (a 500 ms tween from
    // 50/3 ms), and the clock would wake for it again and again at that time.
    const bool ended = it->durationMs <= 0 || nowMs >= it->startMs + it->durationMs;
    double t = ended ? 1.0 : std::clamp((nowMs - it->startMs) / it->durationMs, 0.0, 1.0);
    // The end skips the ease, so rounding in it cannot miss the target. Midway, quadOut from 0 to
    // 100 at t = 0.5 gives e = 0.75 and sets 75.
    double e = t >= 1.0 ? 1.0 : it->easing(t);
    for (const Prop& p : it->props) set(*node, p.which, p.from + (p.to - p.from) * e);
    if (t >= 1.0) {
      // The callback is moved out and the entry erased before the call, since the callback may
      // change tweens_ and leave `it` dangling. Inside it, running() is already false for this id.
      std::function<void()> done = std::move(it->onComplete);
      tweens_.erase(it);
      if (done) done();
    }
  }
}

double Tweens::nextEnd() const {
  double best = std::numeric_limits<double>::infinity();
  // A tween whose node has expired still counts until update() or killTweensOf() removes it.
  for (const auto& t : tweens_) best = std::min(best, t.startMs + t.durationMs);
  return best;
}

}  // namespace rt
