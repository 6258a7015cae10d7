/*
 * Turns one touch point into tree events: a hit test picks the node that takes the touch, and the
 * event bubbles from there to the stage. touchDown remembers the hit node weakly, and touchUp
 * sends Tap only when its own hit test finds that same node, still on the stage. Dragging uses the
 * same stored position, so moves and releases place the dragged node before their events go out.
 */
#include "input.h"

#include <algorithm>

#include "node.h"
#include "stage.h"
#include "text_content.h"

namespace rt {

namespace {

// Pictures pass their touches on; an editable text field takes its own.
bool takesTouch(const Node& n) {
  if (n.interactive()) return true;
  const TextContent* t = textFieldOf(&n);
  return t && t->takesTyping();
}

// Whether anything drawn in the subtree covers the stage point; `m` is the
// subtree root's concatenated matrix.
bool subtreeHits(const Node& n, const Matrix& m, Point stagePoint) {
  // Mouse flags play no part here: a hidden node rules out its whole subtree, nothing else does.
  if (!n.visible()) return false;
  if (const Content* c = n.content()) {
    if (m.isInvertible() && c->hits(m.inverted().apply(stagePoint))) return true;
  }
  for (const auto& child : n.children())
    if (subtreeHits(*child, m * child->localMatrix(), stagePoint)) return true;
  return false;
}

bool ownContentHits(const Node& n, const Matrix& m, Point stagePoint) {
  const Content* c = n.content();
  return c && m.isInvertible() && c->hits(m.inverted().apply(stagePoint));
}

// The topmost target inside `n` (itself visible and taking input on its
// children); `m` is n's concatenated matrix.
Node* pick(Node& n, const Matrix& m, Point p) {
  // Later children lie on top, so the search runs backwards and the first hit wins.
  const auto& kids = n.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Node& child = **it;
    if (!child.visible()) continue;
    Matrix cm = m * child.localMatrix();
    // Nothing inside such a child can become the target. If n cannot take the touch either, the
    // search goes on to the siblings beneath.
    if (!takesTouch(child)) {
      // A picture passes its touch to the node that holds it.
      if (subtreeHits(child, cm, p) && n.mouseEnabled() && takesTouch(n)) return &n;
      continue;
    }
    // The child answers for its whole subtree: a hit on any descendant returns the child itself.
    if (!child.mouseChildren()) {
      if (child.mouseEnabled() && subtreeHits(child, cm, p)) return &child;
      continue;
    }
    if (Node* t = pick(child, cm, p)) return t;
  }
  if (n.mouseEnabled() && takesTouch(n) && ownContentHits(n, m, p)) return &n;
  return nullptr;
}

void bubble(Node* target, Stage& stage, Event& e) {
  // The path is fixed, and its nodes kept alive, before the first handler runs, so a handler that
  // removes nodes does not change who hears the event. With no target the stage alone gets it.
  std::vector<std::shared_ptr<Node>> chain;
  for (Node* n = target; n; n = n->parent()) chain.push_back(n->shared_from_this());
  if (chain.empty() || chain.back().get() != &stage) chain.push_back(stage.shared_from_this());
  e.target = target ? target : &stage;
  for (const auto& n : chain) {
    e.currentTarget = n.get();
    n->dispatch(e);
    if (e.propagationStopped) break;
  }
}

}  // namespace

Node* Input::hitTest(Point stagePoint) const {
  if (!stage_->visible() || !stage_->mouseChildren()) return nullptr;
  return pick(*stage_, stage_->localMatrix(), stagePoint);
}

void Input::touchDown(Point p) {
  if (down_) touchUp(pos_);  // one touch point: a second down ends the first
  down_ = true;
  pos_ = p;
  ++touchId_;
  std::shared_ptr<Stage> keep = std::static_pointer_cast<Stage>(stage_->shared_from_this());
  Event begin{EventType::TouchBegin, p};
  begin.touchId = touchId_;
  begin.target = begin.currentTarget = stage_;
  stage_->dispatch(begin);
  // Tested after TouchBegin, so changes made by its handlers count.
  Node* target = hitTest(p);
  pressed_ = target ? target->weak_from_this() : std::weak_ptr<Node>{};
  for (Node* n = target; n; n = n->parent()) {
    if (n->buttonMode()) {
      n->setPressed(true);
      held_ = n->weak_from_this();
      break;
    }
  }
  Event press{EventType::Press, p};
  press.touchId = touchId_;
  bubble(target, *stage_, press);
}

void Input::touchMove(Point p) {
  if (p == pos_) return;
  pos_ = p;
  // A drag follows the point even with no touch down; only the TouchMove event needs one.
  updateDrag();
  if (!down_) return;
  Event move{EventType::TouchMove, p};
  move.touchId = touchId_;
  move.target = move.currentTarget = stage_;
  stage_->dispatch(move);
}

void Input::touchUp(Point p) {
  if (!down_) return;
  pos_ = p;
  updateDrag();
  down_ = false;
  if (auto held = held_.lock()) held->setPressed(false);
  held_.reset();
  std::shared_ptr<Node> keep = stage_->shared_from_this();
  Event end{EventType::TouchEnd, p};
  end.touchId = touchId_;
  end.target = end.currentTarget = stage_;
  stage_->dispatch(end);
  Node* target = hitTest(p);
  std::shared_ptr<Node> targetKeep = target ? target->shared_from_this() : nullptr;
  Event release{EventType::Release, p};
  release.touchId = touchId_;
  bubble(target, *stage_, release);
  std::shared_ptr<Node> pressed = pressed_.lock();
  pressed_.reset();
  // A Release handler may have taken the target off the stage, which cancels the tap.
  if (target && pressed.get() == target && target->stage() == stage_) {
    // A tap on a field that takes typing gives it the keyboard focus first.
    if (const TextContent* t = textFieldOf(target); t && t->takesTyping()) stage_->setFocus(target);
    if (target->stage() != stage_) return;
    Event tap{EventType::Tap, p};
    tap.touchId = touchId_;
    bubble(target, *stage_, tap);
  }
}

void Input::startDrag(Node& node, bool lockCenter, std::optional<Rect> bounds) {
  drag_ = node.weak_from_this();
  dragBounds_ = bounds;
  // The offset is in the parent's coordinates: a node at x 100 grabbed at 130 gets -30, so a move
  // to 150 puts it at 120.
  Point local = node.parent() ? node.parent()->globalToLocal(pos_) : pos_;
  dragOffset_ = lockCenter ? Point{} : Point{node.x() - local.x, node.y() - local.y};
  updateDrag();
}

// touchUp does not end a drag; it lasts until this call, another startDrag or the node's
// destruction.
void Input::stopDrag() { drag_.reset(); }

void Input::updateDrag() {
  std::shared_ptr<Node> n = drag_.lock();
  if (!n) return;
  Point local = n->parent() ? n->parent()->globalToLocal(pos_) : pos_;
  double nx = local.x + dragOffset_.x, ny = local.y + dragOffset_.y;
  if (dragBounds_) {
    const Rect& b = *dragBounds_;
    // std::clamp needs its low bound first, so a negative width is put in order: x 50 with width
    // -20 allows 30 to 50.
    nx = std::clamp(nx, std::min(b.x, b.right()), std::max(b.x, b.right()));
    ny = std::clamp(ny, std::min(b.y, b.bottom()), std::max(b.y, b.bottom()));
  }
  if (nx != n->x() || ny != n->y()) n->setPosition(nx, ny);
}

}  // namespace rt
