#pragma once
// One touch point. A touch down presses the topmost node under it that takes
// input; its release fires Release there and Tap when it ends on the same node.
// Node events bubble to the ancestors and the stage; the stage also gets
// TouchBegin, TouchMove and TouchEnd for every touch, whatever lies under it.
// A tap on an editable text field gives it the keyboard focus (see Stage).

#include <memory>
#include <optional>

#include "geom.h"

namespace rt {

class Node;
class Stage;

class Input {
 public:
  explicit Input(Stage& stage) : stage_(&stage) {}

  void touchDown(Point p);
  void touchMove(Point p);
  void touchUp(Point p);
  bool isDown() const { return down_; }
  Point position() const { return pos_; }

  // The topmost node under a stage point that takes the touch: visible, inside
  // an ancestor chain whose children take input, and itself enabled. A picture
  // that is hit passes the touch to the nearest ancestor that can take it.
  Node* hitTest(Point stagePoint) const;

  // The node follows the touch point, keeping the offset it had from it (or its
  // origin under the point with lockCenter), within `bounds` in its parent's
  // coordinates when given. Only one node is dragged at a time.
  void startDrag(Node& node, bool lockCenter = false, std::optional<Rect> bounds = {});
  void stopDrag();
  Node* dragged() const { return drag_.lock().get(); }

 private:
  void updateDrag();
  Stage* stage_;
  bool down_ = false;
  Point pos_;
  int touchId_ = 0;
  std::weak_ptr<Node> pressed_;
  std::weak_ptr<Node> held_;  // the button drawn pressed while the touch is down
  std::weak_ptr<Node> drag_;
  Point dragOffset_;
  std::optional<Rect> dragBounds_;
};

}  // namespace rt
