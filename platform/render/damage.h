#pragma once
// Which pixels can differ between two frames drawn over the same background:
// the boxes of the commands that differ between the two lists, and of those
// whose texture got new pixels, each grown by the glows of the groups around
// it. A drawer that keeps its last frame redraws only this, clipped to it.

#include <utility>
#include <vector>

#include "pixel_rules.h"

namespace rt::pixels {

namespace detail {

// Unites into `out` the boxes of cmds[from, to) and of the other commands for
// which `changed(texture)` holds, each grown by the glow margins of the groups
// it lies in (a change inside a group shows as far as the group's glow reaches).
template <class Changed>
void addDamage(const std::vector<RenderCommand>& cmds, size_t from, size_t to, const Changed& changed, Box& out) {
  using Kind = RenderCommand::Kind;
  std::vector<std::pair<int, int>> open;
  int mx = 0, my = 0;
  for (size_t i = 0; i < cmds.size(); ++i) {
    const RenderCommand& c = cmds[i];
    const bool in = i >= from && i < to;
    switch (c.kind) {
      case Kind::BeginGroup: {
        if (in) {
          size_t end = i;
          out = out.unite(groupExtent(cmds, i, end).grow(mx, my));
        }
        int gx, gy;
        glowMargin(c, gx, gy);
        open.emplace_back(gx, gy);
        mx += gx;
        my += gy;
        break;
      }
      case Kind::EndGroup:
        if (!open.empty()) {
          mx -= open.back().first;
          my -= open.back().second;
          open.pop_back();
        }
        break;
      default:
        if (in || (c.texture && changed(c.texture))) {
          Box b = commandBox(c);
          if (!b.empty()) out = out.unite(b.grow(mx, my));
        }
    }
  }
}

}  // namespace detail

// The pixels where the frame of `after` can differ from that of `before`.
// `changed(const Texture*)` says whether a texture of `after` has pixels that
// `before` was not drawn with; the textures of `before` are never read (they
// may be gone).
template <class Changed>
Box damage(const std::vector<RenderCommand>& before, const std::vector<RenderCommand>& after,
           const Changed& changed) {
  size_t prefix = 0;
  const size_t shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  Box out;
  detail::addDamage(before, prefix, before.size() - suffix, [](const Texture*) { return false; }, out);
  detail::addDamage(after, prefix, after.size() - suffix, changed, out);
  return out;
}

}  // namespace rt::pixels
