#pragma once
// A node of the display tree: transform, visibility, alpha, children in depth
// order (index 0 is at the bottom), input switches, handlers and what it draws.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content.h"
#include "events.h"
#include "geom.h"
#include "paint.h"

namespace rt {

class Clip;
class Stage;

// Bumped by every change that can alter what is drawn; the loop draws only when
// it moved since the last frame.
uint64_t sceneVersion();
void touchScene();

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node() = default;
  explicit Node(std::string name) : name_(std::move(name)) {}
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- identity ---
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  virtual std::string_view className() const { return {}; }
  virtual Clip* asClip() { return nullptr; }
  virtual const Clip* asClip() const { return nullptr; }

  // --- tree ---
  Node* parent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  int numChildren() const { return static_cast<int>(children_.size()); }
  Node* childAt(int index) const;
  // First child with this instance name, or null.
  Node* child(std::string_view name) const;
  Clip* clipChild(std::string_view name) const;
  // Follows a dotted path of instance names ("exitBg.conBtn").
  Node* find(std::string_view dottedPath) const;
  Node& addChild(std::shared_ptr<Node> child);
  Node& addChildAt(std::shared_ptr<Node> child, int index);
  std::shared_ptr<Node> removeChild(Node* child);
  void removeAllChildren();
  int childIndex(const Node* child) const;
  void setChildIndex(Node* child, int index);
  void bringToFront(Node* child) { setChildIndex(child, numChildren() - 1); }
  bool contains(const Node* other) const;  // itself or a descendant
  Node* root();                            // the top of its tree
  Stage* stage();                          // the stage it is on, or null
  bool onStage() { return stage() != nullptr; }
  // Whether what it draws can reach the screen: it and every ancestor visible,
  // on the stage. Changes elsewhere (a hidden spinner turning) redraw nothing.
  bool shown() const;

  // --- transform and look ---
  double x() const { return x_; }
  double y() const { return y_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double rotation() const { return rotation_; }
  double alpha() const { return alpha_; }
  bool visible() const { return visible_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double px, double py) { setX(px); setY(py); }
  void setScaleX(double v);
  void setScaleY(double v);
  void setRotation(double degrees);  // kept in (-180, 180]
  void setAlpha(double v);
  void setVisible(bool v);
  // Width and height of the bounds in the parent's coordinates. Setting one
  // changes that axis's scale alone.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  const ColorTransform& colorTransform() const { return colorTransform_; }
  void setColorTransform(const ColorTransform& ct);
  BlendMode blendMode() const { return blend_; }
  void setBlendMode(BlendMode b);
  const std::optional<GlowFilter>& glow() const { return glow_; }
  void setGlow(std::optional<GlowFilter> g);

  Content* content() const { return content_.get(); }
  void setContent(std::unique_ptr<Content> c);

  Matrix localMatrix() const { return Matrix::fromTransform(x_, y_, scaleX_, scaleY_, rotation_); }
  // Local to root-of-tree (stage) coordinates.
  Matrix concatenatedMatrix() const;
  Point localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
  Point globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }
  // Bounds of what this node and its descendants draw (visible or not, as the
  // art tools count it), in the coordinates of `space` (null: stage coordinates).
  Rect bounds(const Node* space) const;
  Rect stageBounds() const { return bounds(nullptr); }
  // Whether the two nodes' stage bounding boxes overlap.
  bool hitTestObject(const Node& other) const;

  // --- input ---
  bool mouseEnabled() const { return mouseEnabled_; }
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool v) { buttonMode_ = v; }
  // A button held down by the touch (drawn a little darker).
  bool pressed() const { return pressed_; }
  void setPressed(bool v) {
    if (pressed_ != v) { pressed_ = v; touchScene(); }
  }
  // Whether the node can be the target of a touch; plain pictures are not, so a
  // touch on a picture goes to the clip that holds it.
  bool interactive() const { return interactive_; }
  void setInteractive(bool v) { interactive_ = v; }

  // Registers a handler; the same (owner, name) on the same event is kept once.
  // `guard`, when given, must outlive the call: the handler is skipped and dropped
  // once the guard node is gone.
  void on(EventType type, HandlerKey key, Handler fn, std::weak_ptr<Node> guard = {});
  void off(EventType type, const HandlerKey& key);
  bool has(EventType type, const HandlerKey& key) const;
  bool hasAny(EventType type) const;
  // Runs the handlers registered for the event on this node, in registration
  // order; handlers added while it runs wait for the next event, handlers removed
  // while it runs are skipped.
  void dispatch(Event& e);

  // --- timeline hooks ---
  // Set by code that moves a node on its own; the timeline then stops animating it.
  bool scriptMoved() const { return scriptMoved_; }
  void markScriptMoved() { scriptMoved_ = true; }
  // Applies a keyframe from the art without taking the node away from the timeline.
  void applyTimelineTransform(double px, double py, double sx, double sy, double rot, double a);
  int timelineLayer() const { return timelineLayer_; }
  const void* timelineSpan() const { return timelineSpan_; }
  void setTimelinePlacement(int layer, const void* span) { timelineLayer_ = layer; timelineSpan_ = span; }

 private:
  void changed() const;
  struct Listener {
    EventType type;
    HandlerKey key;
    std::shared_ptr<Handler> fn;
    std::weak_ptr<Node> guard;
    bool guarded;
    bool removed = false;
  };
  void detachFromParent();
  Rect contentBoundsIn(const Matrix& toSpace) const;

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool mouseEnabled_ = true, mouseChildren_ = true, buttonMode_ = false, interactive_ = true;
  bool scriptMoved_ = false;
  bool pressed_ = false;
  int timelineLayer_ = -1;
  const void* timelineSpan_ = nullptr;
  ColorTransform colorTransform_;
  BlendMode blend_ = BlendMode::Normal;
  std::optional<GlowFilter> glow_;
  std::unique_ptr<Content> content_;
  std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace rt
