#include "render_tree.h"

#include <cmath>
#include <vector>

#include "node.h"
#include "stage.h"

namespace rt {

namespace {

using Kind = RenderCommand::Kind;
constexpr double kPressedShade = 0.85;

// Nothing below a transform like this can show: its alpha is 0 whatever the
// descendants add, since their offsets are scaled by this multiplier.
bool hidesEverything(const ColorTransform& ct) { return ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0; }

ColorTransform localColor(const Node& n) {
  ColorTransform ct = n.colorTransform();
  ct.alphaMultiplier *= n.alpha();
  if (n.pressed()) {
    // A held button darkens a little, so the finger feels it take.
    ct.redMultiplier *= kPressedShade;
    ct.greenMultiplier *= kPressedShade;
    ct.blueMultiplier *= kPressedShade;
  }
  return ct;
}

class Builder {
 public:
  explicit Builder(std::vector<RenderCommand>& out) : out_(out) {}

  void node(const Node& n, const Matrix& m, const ColorTransform& ct, BlendMode blend, const GlowFilter* glow) {
    size_t start = out_.size();
    if (const Content* c = n.content()) {
      scratch_.clear();
      c->render(scratch_, m, ct, BlendMode::Normal);
      out_.insert(out_.end(), scratch_.commands().begin(), scratch_.commands().end());
    }
    for (const auto& child : n.children()) {
      if (!child->visible()) continue;
      ColorTransform cct = ct.concat(localColor(*child));
      if (hidesEverything(cct)) continue;
      const GlowFilter* g = child->glow() ? &*child->glow() : nullptr;
      node(*child, m * child->localMatrix(), cct, child->blendMode(), g);
    }
    finish(start, m, blend, glow);
  }

 private:
  // Applies the node's blend mode and glow to the commands it produced.
  void finish(size_t start, const Matrix& m, BlendMode blend, const GlowFilter* glow) {
    if (out_.size() == start) return;
    if (glow) {
      group(start, m, blend, glow);
      return;
    }
    if (blend == BlendMode::Normal) return;
    size_t only = 0;
    if (topLevelItems(start, only) == 1 &&
        (out_[only].blend == BlendMode::Normal || out_[only].blend == blend)) {
      out_[only].blend = blend;  // one command (or one group) can carry the mode itself
      return;
    }
    group(start, m, blend, nullptr);
  }

  // Counts the commands from `start` on, a nested group counting as one; stops at 2.
  int topLevelItems(size_t start, size_t& first) const {
    int items = 0, depth = 0;
    for (size_t i = start; i < out_.size(); ++i) {
      Kind k = out_[i].kind;
      if (k == Kind::EndGroup) {
        --depth;
        continue;
      }
      if (depth == 0) {
        if (items == 0) first = i;
        if (++items > 1) return items;
      }
      if (k == Kind::BeginGroup) ++depth;
    }
    return items;
  }

  void group(size_t start, const Matrix& m, BlendMode blend, const GlowFilter* glow) {
    RenderCommand begin;
    begin.kind = Kind::BeginGroup;
    begin.matrix = m;
    begin.blend = blend;
    if (glow) {
      begin.hasGlow = true;
      begin.glow = *glow;
      begin.glow.blurX *= std::hypot(m.a, m.b);
      begin.glow.blurY *= std::hypot(m.c, m.d);
    }
    out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(start), begin);
    RenderCommand end;
    end.kind = Kind::EndGroup;
    out_.push_back(end);
  }

  std::vector<RenderCommand>& out_;
  RenderList scratch_;
};

}  // namespace

void buildRenderList(const Node& root, RenderList& out, const Matrix& base, const ColorTransform& ct,
                     BlendMode blend) {
  if (hidesEverything(ct)) return;
  std::vector<RenderCommand> cmds;
  Builder(cmds).node(root, base, ct, blend, nullptr);
  for (const RenderCommand& c : cmds) out.push(c);
}

void buildStageList(const Stage& stage, RenderList& out) {
  out.clear();
  buildRenderList(stage, out, Matrix{});
  // What lies wholly off the stage (panels parked above or below it, with the
  // gear that turns in one) is not drawn, and its turning owes no frame.
  const Rect screen{0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
  out.removeIf([&screen](const RenderCommand& c) {
    if (c.kind != RenderCommand::Kind::Quad && c.kind != RenderCommand::Kind::Fill) return false;
    Matrix m = c.kind == RenderCommand::Kind::Fill ? c.matrix * Matrix::translation(c.srcX, c.srcY) : c.matrix;
    Rect r = m.transformRect({0, 0, c.srcW, c.srcH});
    return r.right() <= screen.x || r.bottom() <= screen.y || r.x >= screen.right() || r.y >= screen.bottom();
  });
}

void FrameGate::notDrawn() {
  if (frames_ > 0) --frames_;
  waiting_ = true;
}

bool FrameGate::due(const Stage& stage, RenderList& list, bool force) {
  force = force || waiting_;
  waiting_ = false;
  const uint64_t now = sceneVersion();
  if (!force && drawnOnce_ && now == version_) return false;
  version_ = now;
  buildStageList(stage, list);
  if (!force && drawnOnce_ && list == drawn_) return false;
  drawn_ = list;
  drawnOnce_ = true;
  ++frames_;
  return true;
}

}  // namespace rt
