#include "hint_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <utility>

#include "core/content.h"
#include "core/render_tree.h"
#include "render/bitmap.h"
#include "room/views.h"

namespace online {

namespace {

constexpr double kViewWidth = 800, kViewHeight = 480;
constexpr double kGap = 28;          // between the wall and the close-up, in picture units
constexpr uint32_t kBackground = 0xFF0C0D0C;  // the video area's black
constexpr uint32_t kDim = 0x73000000;         // over everything but the spot
constexpr uint32_t kMark = 0xFFF3CF6B;        // the brass of the room's rims
constexpr double kMarkWidth = 7, kMarkMargin = 6;  // stage units of the view

// Puts the runtime's bindings back however the building ends.
class BehavioursAside {
 public:
  explicit BehavioursAside(rt::Runtime& rt) : rt_(rt) { std::swap(rt_.behaviours(), saved_); }
  ~BehavioursAside() { std::swap(rt_.behaviours(), saved_); }
  BehavioursAside(const BehavioursAside&) = delete;
  BehavioursAside& operator=(const BehavioursAside&) = delete;

 private:
  rt::Runtime& rt_;
  rt::Behaviours saved_;
};

// A step's spot: the path of the instance to mark, and the frame its clip is
// shown on (0: as the art first shows it).
struct Spot {
  std::string_view path;
  int frame = 0;
};

Spot parseSpot(std::string_view spot) {
  Spot out{spot};
  if (size_t at = spot.find('@'); at != std::string_view::npos) {
    out.path = spot.substr(0, at);
    std::string_view number = spot.substr(at + 1);
    int f = 0;
    auto [end, err] = std::from_chars(number.data(), number.data() + number.size(), f);
    if (err == std::errc() && end == number.data() + number.size() && f > 0) out.frame = f;
  }
  return out;
}

// The room clip's art on the frame of a view, the spot's clip on its frame. The
// bindings step aside while it is built, so no game code runs for a picture:
// nothing here reads or writes the store, registers a handler or starts a
// timer. What stands on every frame (the controls, the bag, the clock, the
// panels) is not the view and is hidden.
std::shared_ptr<rt::Clip> viewArt(rt::Runtime& rt, std::string_view roomClass, std::string_view view, Spot spot = {}) {
  const rt::SymbolDef* def = rt.library().symbol(roomClass);
  if (!def) return nullptr;
  std::optional<int> frame = def->frameOfLabel(view);
  if (!frame) return nullptr;
  std::shared_ptr<rt::Clip> clip;
  {
    BehavioursAside aside(rt);
    clip = rt.create(roomClass);
    clip->gotoAndStopSilently(*frame);
    if (rt::Node* n = spot.frame && !spot.path.empty() ? clip->find(spot.path) : nullptr)
      if (rt::Clip* c = n->asClip()) c->gotoAndStopSilently(spot.frame);
  }
  for (const auto& c : clip->children()) {
    auto* span = static_cast<const rt::Placement*>(c->timelineSpan());
    if (span && span->firstFrame == 1 && span->lastFrame == def->frameCount) c->setVisible(false);
  }
  return clip;
}

// Where the node at the path stands in the view, or null.
std::optional<rt::Rect> boundsIn(const rt::Clip& art, std::string_view path) {
  const rt::Node* n = art.find(path);
  if (!n) return std::nullopt;
  return n->bounds(&art);
}

void fill(rt::RenderList& list, const rt::Matrix& m, rt::Rect r, uint32_t argb) {
  if (!r.isEmpty()) rt::RectShape(r, argb).render(list, m, {}, rt::BlendMode::Normal);
}

// Everything but the spot a little darker, and a brass frame round the spot.
void mark(rt::RenderList& list, const rt::Matrix& m, rt::Rect spot) {
  const rt::Rect view{0, 0, kViewWidth, kViewHeight};
  rt::Rect r{spot.x - kMarkMargin, spot.y - kMarkMargin, spot.width + 2 * kMarkMargin, spot.height + 2 * kMarkMargin};
  r = r.intersection(view);
  if (r.isEmpty()) return;
  fill(list, m, {0, 0, kViewWidth, r.top()}, kDim);
  fill(list, m, {0, r.bottom(), kViewWidth, kViewHeight - r.bottom()}, kDim);
  fill(list, m, {0, r.top(), r.left(), r.height}, kDim);
  fill(list, m, {r.right(), r.top(), kViewWidth - r.right(), r.height}, kDim);
  const double t = kMarkWidth;
  fill(list, m, {r.x - t, r.y - t, r.width + 2 * t, t}, kMark);
  fill(list, m, {r.x - t, r.bottom(), r.width + 2 * t, t}, kMark);
  fill(list, m, {r.x - t, r.y, t, r.height}, kMark);
  fill(list, m, {r.right(), r.y, t, r.height}, kMark);
}

// One view at (x, 0) of the picture, with its spot marked where there is one.
void drawView(rt::RenderList& list, const rt::Clip& art, double x, std::optional<rt::Rect> spot) {
  const rt::Matrix m = rt::Matrix::scaling(kHintPixelsPerUnit, kHintPixelsPerUnit) * rt::Matrix::translation(x, 0) *
                       rt::Matrix::scaling(kHintViewScale, kHintViewScale);
  rt::buildRenderList(art, list, m);
  if (spot && !spot->isEmpty()) mark(list, m, *spot);
}

// A small brass arrow from the wall to the close-up, centred on (x, y).
void arrow(rt::RenderList& list, double x, double y) {
  const rt::Matrix m = rt::Matrix::scaling(kHintPixelsPerUnit, kHintPixelsPerUnit);
  const int steps = 10;
  const double u = 1.2;
  for (int i = 0; i < steps; ++i) {
    double h = (steps - i) * u;
    fill(list, m, {x - steps * u / 2 + i * u, y - h, u, 2 * h}, kMark);
  }
}

}  // namespace

std::optional<WayIn> wayInto(std::string_view view) {
  for (const room::Hotspot& h : room::hotspots())
    if (h.leadsTo == view) return WayIn{h.wall, h.name};
  return std::nullopt;
}

std::optional<rt::Rect> spotOnView(rt::Runtime& rt, std::string_view roomClass, const puzzles::ChainStep& step) {
  const Spot spot = parseSpot(step.spot);
  std::shared_ptr<rt::Clip> art = viewArt(rt, roomClass, step.view, spot);
  if (!art) return std::nullopt;
  if (spot.path.empty()) return rt::Rect{};
  return boundsIn(*art, spot.path);
}

std::optional<HintPicture> drawHintPicture(rt::Runtime& rt, std::string_view roomClass, const puzzles::ChainStep& step) {
  const Spot spot = parseSpot(step.spot);
  std::shared_ptr<rt::Clip> view = viewArt(rt, roomClass, step.view, spot);
  if (!view) return std::nullopt;
  const double w = kViewWidth * kHintViewScale, h = kViewHeight * kHintViewScale;
  std::optional<WayIn> way = wayInto(step.view);
  std::shared_ptr<rt::Clip> wall = way ? viewArt(rt, roomClass, way->wall) : nullptr;

  HintPicture out;
  out.width = wall ? 2 * w + kGap : w;
  out.height = h;
  rt::Bitmap bitmap(static_cast<int>(std::lround(out.width * kHintPixelsPerUnit)),
                    static_cast<int>(std::lround(out.height * kHintPixelsPerUnit)), false, kBackground);
  rt::RenderList list;
  double x = 0;
  if (wall) {
    drawView(list, *wall, 0, boundsIn(*wall, way->hotspot));
    arrow(list, w + kGap / 2, h / 2);
    x = w + kGap;
  }
  drawView(list, *view, x, spot.path.empty() ? std::nullopt : boundsIn(*view, spot.path));
  bitmap.draw(list);
  for (const rt::RenderCommand& c : list.commands())
    if (c.texture && !c.texture->hasPixels() &&
        std::find(out.missing.begin(), out.missing.end(), c.texture) == out.missing.end())
      out.missing.push_back(c.texture);
  out.pixels.width = bitmap.width();
  out.pixels.height = bitmap.height();
  out.pixels.rgba = bitmap.texture().rgba;
  return out;
}

}  // namespace online
