#pragma once
// Flattens a subtree of the display tree into draw commands, back to front.

#include "geom.h"
#include "paint.h"
#include "render_list.h"

namespace rt {

class Node;
class Stage;

// Appends the commands that draw `root` and its descendants to `out`.
//
// `root` stands in for itself with the given matrix, colour transform and blend
// mode: its own transform, alpha, colour transform, blend mode, glow and
// visibility are not used (that is what drawing a node into a bitmap means).
// Below it every node composes its local matrix, multiplies its alpha and
// concatenates its colour transform; invisible nodes are skipped with their
// subtrees, and so are nodes whose alpha leaves nothing to see.
//
// A node with a glow, or with a non-normal blend mode over more than one draw
// command, becomes a BeginGroup/EndGroup pair drawn as one layer; a blend mode
// over a single command goes onto that command. A glow's blur is given in target
// pixels: the builder scales it by the glowing node's matrix, so a glow keeps its
// look when the room is drawn at 2×.
void buildRenderList(const Node& root, RenderList& out, const Matrix& base, const ColorTransform& ct = {},
                     BlendMode blend = BlendMode::Normal);

// The whole stage, in stage coordinates (one unit per pixel); the list is
// cleared first.
void buildStageList(const Stage& stage, RenderList& out);

// Whether a frame is owed: the scene changed where it can be seen, and the
// stage's render list differs from the one drawn last. A spinner parked off the
// stage moves the scene but changes no command, so an idle room draws nothing.
class FrameGate {
 public:
  // Builds the stage's list into `list` when the scene moved since the last
  // call; true when that list must be drawn (or `force`: the target lost its pixels).
  bool due(const Stage& stage, RenderList& list, bool force = false);
  // The list `due` gave could not be drawn yet (its pages are still on their
  // way): the next call builds it again and says it is due.
  void notDrawn();
  bool waiting() const { return waiting_; }
  // Frames drawn since the start, for tests and benchmarks.
  uint64_t frames() const { return frames_; }

 private:
  uint64_t version_ = 0;
  bool drawnOnce_ = false;
  bool waiting_ = false;
  RenderList drawn_;
  uint64_t frames_ = 0;
};

}  // namespace rt
