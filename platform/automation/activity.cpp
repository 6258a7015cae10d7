/*
 * Lists the activity under a node in three passes: playing clips, then running tweens, then
 * pending delays. Clips are found by walking down the shown tree, the other two by filtering the
 * runtime's own lists for nodes that this one contains. So a hidden node gives no clip line but
 * can still give a tween or delay line.
 */
#include "activity.h"

#include "node_path.h"

namespace rt {

namespace {

bool shownFrom(const Node& n) {
  for (const Node* at = &n; at; at = at->parent())
    if (!at->visible()) return false;
  return true;
}

bool scenery(const Clip& c) { return !c.behaviour() && c.symbol().stops.empty(); }

std::string named(const Node& n, const Node& base) {
  std::string p = nodePath(n, base);
  return p.empty() ? (n.name().empty() ? std::string("(the base)") : n.name()) : p;
}

void playing(const Node& n, const Node& base, std::vector<std::string>& out) {
  if (!n.visible()) return;
  if (const Clip* c = n.asClip(); c && c->isPlaying() && c->totalFrames() > 1 && !scenery(*c))
    out.push_back("clip " + named(n, base) + " playing (frame " + std::to_string(c->currentFrame()) + " of " +
                  std::to_string(c->totalFrames()) + ")");
  for (const auto& k : n.children()) playing(*k, base, out);
}

}  // namespace

std::vector<std::string> activityUnder(Runtime& runtime, const Node& node, const Node& base) {
  std::vector<std::string> out;
  // playing tests visibility only from node downwards, so a hidden ancestor has to be ruled out
  // here.
  if (shownFrom(node)) playing(node, base, out);
  for (const auto& n : runtime.tweens().nodes())
    if (node.contains(n.get())) out.push_back("tween of " + named(*n, base));
  for (const auto& n : runtime.timers().delayGuards())
    if (node.contains(n.get())) out.push_back("delay of " + named(*n, base));
  return out;
}

}  // namespace rt
