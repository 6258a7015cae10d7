/*
 * Keeps the display tree consistent. A parent owns its children through shared_ptr, while parent_
 * is a plain back pointer that the tree-editing methods must set and clear in step with the
 * vector. A change bumps the scene version through touchScene only where shown() finds it can
 * reach the screen. Bounds are not stored: contentBoundsIn works them out from content and
 * children on request. The transform and alpha setters set scriptMoved_, which
 * applyTimelineTransform leaves alone. Handlers run over a snapshot, so they may add or remove
 * listeners meanwhile.
 */
#include "node.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "clip.h"
#include "stage.h"

namespace rt {

// Children can outlive this node when someone else holds a shared_ptr to them, so their back
// pointers must not be left dangling.
Node::~Node() {
  for (auto& c : children_) c->parent_ = nullptr;
}

Node* Node::childAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

Node* Node::child(std::string_view n) const {
  for (const auto& c : children_)
    if (c->name_ == n) return c.get();
  return nullptr;
}

// Null also when the first child of that name is not a Clip; later siblings with the same name are
// not tried.
Clip* Node::clipChild(std::string_view n) const {
  Node* c = child(n);
  return c ? c->asClip() : nullptr;
}

// For "exitBg.conBtn" the first pass looks up "exitBg" and leaves "conBtn"; the second finds no
// dot and takes the rest whole. An empty path gives this node itself, and a missing step gives
// null.
Node* Node::find(std::string_view path) const {
  const Node* cur = this;
  while (cur && !path.empty()) {
    size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    cur = cur->child(part);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return const_cast<Node*>(cur);
}

// The caller must hold a shared_ptr to this node: the erase may drop the parent's last reference,
// and parent_ is written after it. addChildAt does so through its argument.
void Node::detachFromParent() {
  if (!parent_) return;
  Node* p = parent_;
  auto it = std::find_if(p->children_.begin(), p->children_.end(), [this](const auto& c) { return c.get() == this; });
  if (it != p->children_.end()) p->children_.erase(it);
  parent_ = nullptr;
  // The old parent is asked, since this node no longer leads up to the stage.
  if (visible_ && p->shown()) touchScene();
}

Node& Node::addChild(std::shared_ptr<Node> c) { return addChildAt(std::move(c), numChildren()); }

Node& Node::addChildAt(std::shared_ptr<Node> c, int index) {
  if (!c) throw std::invalid_argument("addChild: null node");
  // contains() counts the node itself, so adding a node to itself throws too. A cycle would make
  // every walk up parent_ endless.
  if (c->contains(this)) throw std::invalid_argument("addChild: a node cannot contain its own ancestor");
  // c is moved into the vector below, so later steps go through this reference.
  Node& ref = *c;
  if (c->parent_ == this) {
    // The last valid slot is one less than for an insertion: with 3 children, index 3 means slot 2
    // here.
    setChildIndex(c.get(), std::min(index, numChildren() - 1));
    return ref;
  }
  c->detachFromParent();
  index = std::clamp(index, 0, numChildren());
  c->parent_ = this;
  children_.insert(children_.begin() + index, std::move(c));
  if (ref.visible_ && shown()) touchScene();
  return ref;
}

std::shared_ptr<Node> Node::removeChild(Node* c) {
  if (!c || c->parent_ != this) return nullptr;
  auto it = std::find_if(children_.begin(), children_.end(), [c](const auto& x) { return x.get() == c; });
  // Holds the node across the erase, so that clearing its parent_ is valid and the caller receives
  // it alive.
  std::shared_ptr<Node> keep = *it;
  children_.erase(it);
  c->parent_ = nullptr;
  if (c->visible_ && shown()) touchScene();
  return keep;
}

void Node::removeAllChildren() {
  // Children leave the vector before any of them can be destroyed, and the scene is touched at
  // most once for them all.
  auto old = std::move(children_);
  children_.clear();
  bool seen = false;
  for (auto& c : old) {
    c->parent_ = nullptr;
    seen = seen || c->visible_;
  }
  if (seen && shown()) touchScene();
}

int Node::childIndex(const Node* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return static_cast<int>(i);
  return -1;
}

// The index counts positions after the node was taken out: moving A to 2 in A, B, C gives B, C, A.
// A node that is not a child is ignored.
void Node::setChildIndex(Node* c, int index) {
  int cur = childIndex(c);
  if (cur < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (cur == index) return;
  auto keep = children_[static_cast<size_t>(cur)];
  children_.erase(children_.begin() + cur);
  children_.insert(children_.begin() + index, std::move(keep));
  if (c->visible_ && shown()) touchScene();
}

bool Node::contains(const Node* other) const {
  for (const Node* n = other; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

Stage* Node::stage() { return dynamic_cast<Stage*>(root()); }

bool Node::shown() const {
  const Node* n = this;
  for (; n->parent_; n = n->parent_)
    if (!n->visible_) return false;
  return n->visible_ && dynamic_cast<const Stage*>(n) != nullptr;
}

// A change of what this node draws, seen only where it can be seen.
void Node::changed() const {
  if (shown()) touchScene();
}

void Node::setX(double v) { scriptMoved_ = true; if (x_ != v) { x_ = v; changed(); } }
void Node::setY(double v) { scriptMoved_ = true; if (y_ != v) { y_ = v; changed(); } }
void Node::setScaleX(double v) { scriptMoved_ = true; if (scaleX_ != v) { scaleX_ = v; changed(); } }
void Node::setScaleY(double v) { scriptMoved_ = true; if (scaleY_ != v) { scaleY_ = v; changed(); } }

// Since fmod keeps the sign, d lies between -360 and 360 and one correction is enough: 270 becomes
// -90, -190 becomes 170 and -180 becomes 180.
static double normalizeDegrees(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

void Node::setRotation(double degrees) {
  scriptMoved_ = true;
  double r = normalizeDegrees(degrees);
  if (rotation_ != r) { rotation_ = r; changed(); }
}

void Node::setAlpha(double v) {
  scriptMoved_ = true;
  v = std::clamp(v, 0.0, 1.0);
  if (alpha_ != v) { alpha_ = v; changed(); }
}

void Node::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  // Showing or hiding is seen wherever the parent is.
  if (!parent_ ? dynamic_cast<const Stage*>(this) != nullptr : parent_->shown()) touchScene();
}

// Values are not compared with the old ones, so a repeated keyframe still bumps the scene version
// where shown.
void Node::applyTimelineTransform(double px, double py, double sx, double sy, double rot, double a) {
  x_ = px; y_ = py; scaleX_ = sx; scaleY_ = sy; rotation_ = normalizeDegrees(rot);
  alpha_ = std::clamp(a, 0.0, 1.0);
  changed();
}

void Node::setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; changed(); }
void Node::setBlendMode(BlendMode b) { blend_ = b; changed(); }
void Node::setGlow(std::optional<GlowFilter> g) { glow_ = std::move(g); changed(); }
void Node::setContent(std::unique_ptr<Content> c) { content_ = std::move(c); changed(); }

Matrix Node::concatenatedMatrix() const {
  Matrix m = localMatrix();
  // Parents multiply from the left, so a point passes through the innermost transform first.
  for (const Node* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Rect Node::contentBoundsIn(const Matrix& toSpace) const {
  Rect r;
  if (content_) r = toSpace.transformRect(content_->bounds());
  for (const auto& c : children_) r = r.united(c->contentBoundsIn(toSpace * c->localMatrix()));
  return r;
}

Rect Node::bounds(const Node* space) const {
  Matrix toSpace = concatenatedMatrix();
  // Goes up to the top of the tree, then back down into the coordinates of space.
  if (space) toSpace = space->concatenatedMatrix().inverted() * toSpace;
  Rect r = contentBoundsIn(toSpace);
  // With nothing to measure, the result is a zero-sized rectangle at the node's origin, which
  // still tells its position.
  if (r.isEmpty()) {
    Point o = toSpace.apply({0, 0});
    return {o.x, o.y, 0, 0};
  }
  return r;
}

double Node::width() const { return contentBoundsIn(localMatrix()).width; }
double Node::height() const { return contentBoundsIn(localMatrix()).height; }

// Measures the width at a horizontal scale of 1 and divides: a base of 50 and a w of 100 give
// scale 2, or -2 if the node was mirrored. Without any width there is nothing to divide by, and
// the scale stays.
void Node::setWidth(double w) {
  Matrix unscaled = Matrix::fromTransform(0, 0, 1, scaleY_, rotation_);
  double base = contentBoundsIn(unscaled).width;
  if (base <= 0) return;
  setScaleX((scaleX_ < 0 ? -1 : 1) * w / base);
}

void Node::setHeight(double h) {
  Matrix unscaled = Matrix::fromTransform(0, 0, scaleX_, 1, rotation_);
  double base = contentBoundsIn(unscaled).height;
  if (base <= 0) return;
  setScaleY((scaleY_ < 0 ? -1 : 1) * h / base);
}

bool Node::hitTestObject(const Node& other) const {
  return stageBounds().intersects(other.stageBounds());
}

void Node::on(EventType type, HandlerKey key, Handler fn, std::weak_ptr<Node> guard) {
  for (const auto& l : listeners_)
    if (!l->removed && l->type == type && l->key == key) return;
  // An empty weak_ptr also reports expired(), so this flag tells a handler without a guard from
  // one whose guard is gone.
  bool guarded = assigned(guard);
  listeners_.push_back(std::make_shared<Listener>(
      Listener{type, std::move(key), std::make_shared<Handler>(std::move(fn)), std::move(guard), guarded}));
}

// The flag is set before the erase because a running dispatch may still hold this listener in its
// snapshot and must skip it.
void Node::off(EventType type, const HandlerKey& key) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (!(*it)->removed && (*it)->type == type && (*it)->key == key) {
      (*it)->removed = true;
      listeners_.erase(it);
      return;
    }
  }
}

bool Node::has(EventType type, const HandlerKey& key) const {
  for (const auto& l : listeners_)
    if (!l->removed && l->type == type && l->key == key) return true;
  return false;
}

bool Node::hasAny(EventType type) const {
  for (const auto& l : listeners_)
    if (!l->removed && l->type == type) return true;
  return false;
}

void Node::dispatch(Event& e) {
  std::shared_ptr<Node> self = weak_from_this().lock();  // a handler may drop this node
  // Shared pointers keep the listeners alive and the loop valid even if a handler changes
  // listeners_.
  std::vector<std::shared_ptr<Listener>> snapshot;
  for (const auto& l : listeners_)
    if (l->type == e.type) snapshot.push_back(l);
  bool sawExpired = false;
  for (const auto& l : snapshot) {
    if (l->removed) continue;
    if (l->guarded && l->guard.expired()) {
      l->removed = true;
      sawExpired = true;
      continue;
    }
    std::shared_ptr<Handler> fn = l->fn;
    (*fn)(e);
  }
  // Expired listeners are swept after the loop. This reads members once handlers have run, which
  // is why self is held to the end.
  if (sawExpired)
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->removed; }),
                     listeners_.end());
}

}  // namespace rt
