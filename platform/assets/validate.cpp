// The rules a library of symbols keeps, whether it came from the art's files or
// was built in code.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "asset_messages.h"
#include "loader.h"

namespace rt {
namespace {

namespace msg = asset_messages;

// Plain character ranges keep the result independent of the locale, and bytes outside ASCII are
// refused. "_9" passes, "9a" does not.
bool isIdentifier(std::string_view s) {
  if (s.empty() || (s.front() >= '0' && s.front() <= '9')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string range(int first, int last) { return std::to_string(first) + ".." + std::to_string(last); }

// Checks one symbol: its own fields, and that what it refers to exists in the library. It keeps
// references to both, so they must outlive it, and it throws at the first problem instead of
// collecting a list.
class SymbolCheck {
 public:
  SymbolCheck(const Library& lib, const SymbolDef& def) : lib_(lib), def_(def), at_(msg::symbol(def.sourceFile, def.className)) {}

  // The order counts. frameCount is the upper bound in the label, stop and item checks, so it is
  // tested before them, and checkInstanceNames compares spans that checkItem has already found to
  // be in order.
  void run() {
    if (!isIdentifier(def_.className)) fail(at_, "class name " + msg::quoted(def_.className) + " is not a name (letters, digits, _)");
    if (def_.frameCount < 1) fail(at_, "frames " + std::to_string(def_.frameCount) + " is less than 1");
    checkLabels();
    checkStops();
    for (size_t i = 0; i < def_.layers.size(); ++i) checkLayer(def_.layers[i], i);
    checkInstanceNames();
  }

 private:
  [[noreturn]] static void fail(const std::string& where, const std::string& what) {
    throw AssetError(where + ": " + what);
  }

  void checkLabels() {
    // The keys are views into the names in def_.labels, which stay in place while the maps live.
    std::map<std::string_view, int> byName;
    std::map<int, std::string_view> byFrame;
    for (const auto& [name, frame] : def_.labels) {
      const std::string where = at_ + ": label " + msg::quoted(name);
      if (name.empty()) fail(at_, "a label has an empty name");
      if (frame < 1 || frame > def_.frameCount)
        fail(where, "frame " + std::to_string(frame) + " out of range " + range(1, def_.frameCount));
      if (!byName.emplace(name, frame).second) fail(where, "given twice");
      // When the frame is taken, emplace changes nothing and returns the earlier entry, so the
      // message can give both names.
      if (auto [it, fresh] = byFrame.emplace(frame, name); !fresh)
        fail(at_, "frame " + std::to_string(frame) + " carries two labels, " + msg::quoted(it->second) + " and " +
                      msg::quoted(name));
    }
  }

  void checkStops() {
    // Only the range is a rule here; the same frame listed twice, or frames out of order, pass.
    for (int frame : def_.stops)
      if (frame < 1 || frame > def_.frameCount)
        fail(at_ + ": stops", "frame " + std::to_string(frame) + " out of range " + range(1, def_.frameCount));
  }

  void checkLayer(const Layer& layer, size_t index) {
    const std::string layerAt = at_ + ": " + msg::layer(layer.name, index);
    // Items are checked one by one before they are compared, so the overlap test below can count
    // on firstFrame <= lastFrame.
    for (size_t i = 0; i < layer.placements.size(); ++i)
      checkItem(layer.placements[i], layerAt + ": " + msg::item(layer.placements[i], i));

    // Items of one layer take turns: no two are alive on the same frame.
    std::vector<size_t> order(layer.placements.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted rather than the placements, since the layer is const and the messages
    // need each item's original position.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return layer.placements[a].firstFrame < layer.placements[b].firstFrame;
    });
    // Comparing neighbours is enough: when each item starts after the one before it ends, it also
    // starts after all earlier ones. Spans 1..5 and 6..9 pass; 1..5 and 5..8 fail on frames 5..5.
    for (size_t k = 1; k < order.size(); ++k) {
      const Placement& prev = layer.placements[order[k - 1]];
      const Placement& cur = layer.placements[order[k]];
      if (cur.firstFrame <= prev.lastFrame)
        fail(layerAt + ": " + msg::item(cur, order[k]),
             "overlaps " + msg::item(prev, order[k - 1]) + " on frames " +
                 range(cur.firstFrame, std::min(cur.lastFrame, prev.lastFrame)));
    }
  }

  void checkItem(const Placement& p, const std::string& where) {
    switch (p.kind) {
      case Placement::Kind::Graphic:
        if (p.ref.empty()) fail(where, "a graphic item needs the picture's name");
        if (!lib_.graphic(p.ref)) fail(where, "graphic " + msg::quoted(p.ref) + " not found in the art");
        break;
      case Placement::Kind::Clip:
        if (p.ref.empty()) fail(where, "a clip item needs a class name");
        if (!lib_.symbol(p.ref)) fail(where, "unknown class " + msg::quoted(p.ref));
        break;
      case Placement::Kind::Text:
        // Written as !(size > 0) so that NaN fails too; size <= 0 would be false for it. Infinity
        // passes that half and is caught by isfinite.
        if (!(p.text.size > 0) || !std::isfinite(p.text.size)) fail(where, "text size must be above 0");
        if (!(p.text.width > 0) || !std::isfinite(p.text.width)) fail(where, "text width must be above 0");
        break;
      case Placement::Kind::Shape:
        if (p.shape.width < 0 || p.shape.height < 0) fail(where, "rect has a negative width or height");
        break;
      // Reached only by a value outside the enum, which a library built in code could hold through
      // a cast.
      default:
        fail(where, "unknown kind of item " + std::to_string(static_cast<int>(p.kind)));
    }
    if (p.hitArea && p.kind != Placement::Kind::Shape) fail(where, "only a rect can be a hit area");
    if (!p.instanceName.empty() && !isIdentifier(p.instanceName))
      fail(where, "instance name " + msg::quoted(p.instanceName) + " is not a name (letters, digits, _)");

    // Both ends are held to the timeline before their order is tested, so frames 1..20 of a
    // 10-frame symbol is reported as out of range.
    for (int f : {p.firstFrame, p.lastFrame})
      if (f < 1 || f > def_.frameCount)
        fail(where, "frame " + std::to_string(f) + " out of range " + range(1, def_.frameCount));
    if (p.lastFrame < p.firstFrame) fail(where, "frames " + range(p.firstFrame, p.lastFrame) + " run backwards");

    // Must come before the next test, which calls front().
    if (p.keys.empty()) fail(where, "no transform at its first frame");
    if (p.keys.front().frame != p.firstFrame)
      fail(where, "the first key is at frame " + std::to_string(p.keys.front().frame) +
                      ", not at the first frame of the span, " + std::to_string(p.firstFrame));
    for (size_t i = 0; i < p.keys.size(); ++i) {
      const Keyframe& k = p.keys[i];
      if (k.frame < p.firstFrame || k.frame > p.lastFrame)
        fail(where, "key at frame " + std::to_string(k.frame) + " outside the span " + range(p.firstFrame, p.lastFrame));
      // Frames must rise strictly, so no two keys compete for one frame. Keys at 1, 5, 5 are
      // reported as two keys at frame 5, and 1, 8, 5 as out of order.
      if (i > 0 && k.frame <= p.keys[i - 1].frame)
        fail(where, k.frame == p.keys[i - 1].frame
                        ? "two keys at frame " + std::to_string(k.frame)
                        : "keys out of frame order: frame " + std::to_string(k.frame) + " after frame " +
                              std::to_string(p.keys[i - 1].frame));
      // Runs before the alpha range test, because NaN is neither below 0 nor above 1 and would
      // pass it.
      for (double v : {k.x, k.y, k.scaleX, k.scaleY, k.rotation, k.alpha})
        if (!std::isfinite(v)) fail(where, "key at frame " + std::to_string(k.frame) + " has a value that is not a number");
      if (k.alpha < 0 || k.alpha > 1)
        fail(where, "alpha " + std::to_string(k.alpha) + " at frame " + std::to_string(k.frame) + " is not within 0..1");
    }
  }

  // Code reaches children by name, so a name must be unambiguous on every frame.
  void checkInstanceNames() {
    std::map<std::string_view, std::vector<const Placement*>> byName;
    for (const Layer& layer : def_.layers)
      for (const Placement& p : layer.placements)
        if (!p.instanceName.empty()) byName[p.instanceName].push_back(&p);
    for (const auto& [name, list] : byName)
      for (size_t a = 0; a < list.size(); ++a)
        for (size_t b = a + 1; b < list.size(); ++b) {
          // Two spans share frames when the later start is not past the earlier end: 1..5 and 4..9
          // give 4 <= 5 and are reported on frame 4. The same name on 1..3 and 4..6 is allowed.
          // Every pair is compared, since these items can come from different layers and are not
          // sorted.
          int first = std::max(list[a]->firstFrame, list[b]->firstFrame);
          if (first <= std::min(list[a]->lastFrame, list[b]->lastFrame))
            fail(at_, "two instances named " + msg::quoted(name) + " on frame " + std::to_string(first));
        }
  }

  const Library& lib_;
  const SymbolDef& def_;
  std::string at_;
};

// A clip that contains itself, directly or through others, would be built forever.
void checkNoCycles(const Library& lib) {
  // Open means the symbol is on the path being walked now, so meeting it again closes a loop. Done
  // means everything below it has been walked without finding one.
  enum class Mark { Unseen, Open, Done };
  std::map<std::string_view, Mark> marks;
  std::vector<std::string_view> path;
  // A lambda cannot call itself by name, so it is handed itself as the first argument.
  auto visit = [&](auto& self, const SymbolDef& def) -> void {
    marks[def.className] = Mark::Open;
    path.push_back(def.className);
    for (const Layer& layer : def.layers)
      for (const Placement& p : layer.placements) {
        if (p.kind != Placement::Kind::Clip) continue;
        const SymbolDef* child = lib.symbol(p.ref);
        // SymbolCheck has already refused unknown classes; this only keeps the walk from following
        // a null pointer.
        if (!child) continue;
        Mark m = marks[child->className];
        if (m == Mark::Open) {
          std::string chain;
          // The chain starts at the repeated class, not at the root of the walk: with path A, B, C
          // and C placing B, the message reads "B > C > B" and leaves A out.
          auto from = std::find(path.begin(), path.end(), child->className);
          for (auto it = from; it != path.end(); ++it) chain += std::string(*it) + " > ";
          throw AssetError(msg::symbol(child->sourceFile, child->className) + ": contains itself (" + chain +
                           child->className + ")");
        }
        // A Done child is skipped, so a symbol used in many places is walked once.
        if (m == Mark::Unseen) self(self, *child);
      }
    path.pop_back();
    marks[def.className] = Mark::Done;
  };
  // No single symbol is known to lead to all others, so a walk starts from each one not reached
  // yet.
  for (const auto& [name, def] : lib.symbols())
    if (marks[name] == Mark::Unseen) visit(visit, def);
}

}  // namespace

void validateLibrary(const Library& lib) {
  for (const auto& [name, def] : lib.symbols()) SymbolCheck(lib, def).run();
  // Runs last, when every clip is known to name an existing class.
  checkNoCycles(lib);
}

}  // namespace rt
