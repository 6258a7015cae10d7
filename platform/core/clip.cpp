#include "clip.h"

#include <algorithm>
#include <stdexcept>

#include "behaviour.h"
#include "runtime.h"

namespace rt {

Clip::Clip(const SymbolDef& def, Runtime& runtime) : Node(), def_(&def), runtime_(&runtime) {}

Clip::~Clip() = default;

void Clip::setBehaviour(std::unique_ptr<Behaviour> b) {
  behaviour_ = std::move(b);
  if (behaviour_) {
    behaviour_->clip_ = this;
    behaviour_->attached();
  }
}

void Clip::setFrameAction(int frame, std::function<void()> action) {
  if (frame < 1 || frame > def_->frameCount)
    throw std::out_of_range("frame action on frame " + std::to_string(frame) + " of " + def_->className +
                            ", which has " + std::to_string(def_->frameCount) + " frames");
  if (action)
    actions_[frame] = std::move(action);
  else
    actions_.erase(frame);
}

int Clip::frameOf(std::string_view label) const {
  if (auto f = def_->frameOfLabel(label)) return *f;
  throw std::invalid_argument("clip " + def_->className + " has no frame label \"" + std::string(label) + "\"");
}

void Clip::play() { playing_ = true; }
void Clip::stop() { playing_ = false; }

void Clip::gotoAndStop(int frame) {
  playing_ = false;
  goTo(frame, true);
}
void Clip::gotoAndStop(std::string_view label) { gotoAndStop(frameOf(label)); }
void Clip::gotoAndPlay(int frame) {
  playing_ = true;
  goTo(frame, true);
}
void Clip::gotoAndPlay(std::string_view label) { gotoAndPlay(frameOf(label)); }
void Clip::gotoAndStopSilently(int frame) {
  playing_ = false;
  goTo(frame, false);
}

void Clip::construct() {
  frame_ = 1;
  if (def_->stopsAt(1)) playing_ = false;
  firstPending_ = true;
  createdTick_ = runtime_->tickCount();
  updateChildren(1);
}

void Clip::advance() {
  if (!playing_ || def_->frameCount <= 1) return;
  int next = frame_ >= def_->frameCount ? 1 : frame_ + 1;
  goTo(next, true);
}

void Clip::goTo(int frame, bool run) {
  frame = std::clamp(frame, 1, def_->frameCount);
  if (frame == frame_) return;
  std::shared_ptr<Node> self = weak_from_this().lock();
  frame_ = frame;
  if (def_->stopsAt(frame)) playing_ = false;
  firstPending_ = false;  // the action of the frame landed on stands for the first one
  updateChildren(frame);
  if (run) runAction(frame);
  // A jump from inside the action may already have moved on; the children that
  // this step created still owe their frame-1 actions.
  runPendingFirstActions(*this);
}

void Clip::runAction(int frame) {
  auto it = actions_.find(frame);
  if (it == actions_.end()) return;
  std::shared_ptr<Node> self = weak_from_this().lock();
  std::function<void()> action = it->second;  // the action may replace its own entry
  action();
}

void Clip::runPendingFirstActions(Node& n) {
  std::shared_ptr<Node> self = n.weak_from_this().lock();
  if (Clip* c = n.asClip(); c && c->firstPending_) {
    c->firstPending_ = false;
    Node* parentBefore = c->parent();
    c->runAction(c->frame_);
    // Its action may have taken it off the tree; its children are then gone with it.
    if (c->parent() != parentBefore) return;
  }
  std::vector<std::shared_ptr<Node>> kids = n.children();
  for (const auto& k : kids)
    if (k->parent() == &n) runPendingFirstActions(*k);
}

void Clip::updateChildren(int frame) {
  // Drop timeline children whose span does not hold this frame.
  std::vector<Node*> gone;
  for (const auto& c : children()) {
    auto* span = static_cast<const Placement*>(c->timelineSpan());
    if (span && (frame < span->firstFrame || frame > span->lastFrame)) gone.push_back(c.get());
  }
  for (Node* g : gone) removeChild(g);

  for (size_t li = 0; li < def_->layers.size(); ++li) {
    const int layer = static_cast<int>(li);
    for (const Placement& p : def_->layers[li].placements) {
      if (frame < p.firstFrame || frame > p.lastFrame) continue;
      Node* existing = nullptr;
      for (const auto& c : children())
        if (c->timelineSpan() == &p) existing = c.get();
      if (existing) {
        if (p.animated() && !existing->scriptMoved()) {
          Keyframe k = p.transformAt(frame);
          existing->applyTimelineTransform(k.x, k.y, k.scaleX, k.scaleY, k.rotation, k.alpha);
        }
        continue;
      }
      std::shared_ptr<Node> node = runtime_->instantiate(p);
      node->setTimelinePlacement(layer, &p);
      Keyframe k = p.transformAt(frame);
      node->applyTimelineTransform(k.x, k.y, k.scaleX, k.scaleY, k.rotation, k.alpha);
      // Depth: below the first child of a higher layer; above the art otherwise,
      // but under children that code added.
      int index = -1, lastTimeline = -1;
      for (int i = 0; i < numChildren(); ++i) {
        int l = childAt(i)->timelineLayer();
        if (l > layer) { index = i; break; }
        if (l >= 0) lastTimeline = i;
      }
      if (index < 0) index = lastTimeline + 1;
      addChildAt(std::move(node), index);
    }
  }
}

}  // namespace rt
