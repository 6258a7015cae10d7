/*
 * Evaluates a symbol's timeline and builds symbols step by step. A placement's transform comes
 * from its sorted keys, while labels and stops are searched in plain lists. The builder fills one
 * definition through chained calls: new placements go on the last layer, and at(), tweenTo() and
 * hitArea() change the last placement, so the order of calls decides what they affect.
 */
#include "symbol.h"

#include <algorithm>
#include <stdexcept>

namespace rt {

Keyframe Placement::transformAt(int frame) const {
  if (keys.empty()) return Keyframe{frame};
  const Keyframe* prev = &keys.front();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].frame > frame) {
      // Before the first key there is nothing to blend from, so that key is returned as it is,
      // with its own frame number.
      if (i == 0) return keys.front();
      prev = &keys[i - 1];
      const Keyframe& next = keys[i];
      // Without a tween the earlier key holds unchanged until the next one.
      if (!prev->tween) return *prev;
      // The divisor is positive, as next.frame > frame >= prev->frame. With x = 0 at frame 1 and x
      // = 50 at frame 11, frame 6 gives t = 0.5 and x = 25.
      double t = static_cast<double>(frame - prev->frame) / (next.frame - prev->frame);
      auto lerp = [t](double a, double b) { return a + (b - a) * t; };
      Keyframe k = *prev;
      k.frame = frame;
      k.x = lerp(prev->x, next.x);
      k.y = lerp(prev->y, next.y);
      k.scaleX = lerp(prev->scaleX, next.scaleX);
      k.scaleY = lerp(prev->scaleY, next.scaleY);
      k.rotation = lerp(prev->rotation, next.rotation);
      k.alpha = lerp(prev->alpha, next.alpha);
      return k;
    }
    prev = &keys[i];
  }
  // At or after the last key its transform holds, whatever its tween flag says.
  return *prev;
}

// If a name occurs twice, the entry added first wins.
std::optional<int> SymbolDef::frameOfLabel(std::string_view label) const {
  for (const auto& [name, frame] : labels)
    if (name == label) return frame;
  return std::nullopt;
}

std::string_view SymbolDef::labelAt(int frame) const {
  std::string_view best;
  int bestFrame = 0;
  for (const auto& [name, f] : labels) {
    // Labels may be in any order. With "a" at 1 and "b" at 5, frame 4 gives "a" and frame 5 gives
    // "b"; of two labels on one frame, the later entry wins. The result points into `labels` and
    // lasts only as long as that entry.
    if (f <= frame && f >= bestFrame) {
      best = name;
      bestFrame = f;
    }
  }
  return best;
}

bool SymbolDef::stopsAt(int frame) const {
  return std::find(stops.begin(), stops.end(), frame) != stops.end();
}

SymbolBuilder& SymbolBuilder::stopAt(int frame) {
  def_.stops.push_back(frame);
  return *this;
}

SymbolBuilder::SymbolBuilder(std::string className) {
  def_.className = std::move(className);
  def_.sourceFile = "(built in code)";
}

SymbolBuilder& SymbolBuilder::frames(int count) {
  def_.frameCount = count;
  return *this;
}

SymbolBuilder& SymbolBuilder::label(std::string name, int frame) {
  def_.labels.emplace_back(std::move(name), frame);
  return *this;
}

SymbolBuilder& SymbolBuilder::layer(std::string name) {
  def_.layers.push_back(Layer{std::move(name), {}});
  return *this;
}

Placement& SymbolBuilder::place(Placement::Kind kind, std::string ref, std::string instanceName, int first,
                                int last) {
  if (def_.layers.empty()) layer();
  Placement p;
  p.kind = kind;
  p.ref = std::move(ref);
  p.instanceName = std::move(instanceName);
  p.firstFrame = first;
  p.lastFrame = last;
  // Gives every placement a key on its first frame, which at() can later replace.
  p.keys.push_back(Keyframe{first});
  def_.layers.back().placements.push_back(std::move(p));
  // The reference holds only until another placement or layer is added, as the vectors may then
  // move their elements.
  return def_.layers.back().placements.back();
}

SymbolBuilder& SymbolBuilder::graphic(std::string graphicName, int first, int last, std::string instanceName) {
  place(Placement::Kind::Graphic, std::move(graphicName), std::move(instanceName), first, last);
  return *this;
}

SymbolBuilder& SymbolBuilder::clip(std::string className, std::string instanceName, int first, int last) {
  place(Placement::Kind::Clip, std::move(className), std::move(instanceName), first, last);
  return *this;
}

SymbolBuilder& SymbolBuilder::text(TextSpec spec, std::string instanceName, int first, int last) {
  place(Placement::Kind::Text, {}, std::move(instanceName), first, last).text = std::move(spec);
  return *this;
}

SymbolBuilder& SymbolBuilder::shape(Rect r, uint32_t argb, std::string instanceName, int first, int last) {
  Placement& p = place(Placement::Kind::Shape, {}, std::move(instanceName), first, last);
  p.shape = r;
  p.shapeColor = argb;
  return *this;
}

// Looks only at the last layer, so after layer() a key throws until something is placed there.
static Placement& lastPlacement(SymbolDef& d) {
  if (d.layers.empty() || d.layers.back().placements.empty())
    throw std::logic_error("SymbolBuilder: a key needs a placed instance");
  return d.layers.back().placements.back();
}

SymbolBuilder& SymbolBuilder::at(int frame, Keyframe k) {
  Placement& p = lastPlacement(def_);
  // The `frame` argument overrides any frame set in `k`.
  k.frame = frame;
  auto it = std::find_if(p.keys.begin(), p.keys.end(), [frame](const Keyframe& x) { return x.frame == frame; });
  // Replacing a key also replaces its tween flag, so calling at() on a key that tweenTo() has
  // marked ends that tween unless k.tween is set.
  if (it != p.keys.end()) {
    *it = k;
  } else {
    p.keys.push_back(k);
    // transformAt() stops at the first later key and so needs them in ascending order.
    std::sort(p.keys.begin(), p.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
  }
  return *this;
}

SymbolBuilder& SymbolBuilder::tweenTo(int frame, Keyframe k) {
  Placement& p = lastPlacement(def_);
  // The key before `frame` interpolates towards it.
  Keyframe* before = nullptr;
  // The keys are sorted, so the last match is the nearest one. With keys at 1 and 8, tweenTo(12)
  // marks the key at 8, and the one at 1 still holds until 8.
  for (auto& key : p.keys)
    if (key.frame < frame) before = &key;
  if (before) before->tween = true;
  return at(frame, k);
}

SymbolBuilder& SymbolBuilder::hitArea() {
  lastPlacement(def_).hitArea = true;
  return *this;
}

// Returns a copy, so the builder can be extended and built again.
SymbolDef SymbolBuilder::build() const { return def_; }

}  // namespace rt
