/*
 * Draws the live stage, or a sheet of one symbol's frames, into a PNG. The sheet takes two passes
 * over a freshly created clip: the first measures the frames to fix a common cell size, the second
 * adds each frame and its caption to one render list, which is drawn at the end.
 */
#include "screenshot.h"

#include "automation/node_path.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/runtime.h"
#include "render/bitmap.h"
#include "core/render_tree.h"

namespace rt {


void writeStagePng(const Stage& stage, const std::filesystem::path& file) { snapshot(stage).writePng(file); }

namespace {
void hideNamed(Node& n, const std::vector<std::string>& hide) {
  for (const auto& c : n.children()) {
    // Nothing here shows a node again, and the walk goes on below a hidden one.
    if (std::find(hide.begin(), hide.end(), c->name()) != hide.end()) c->setVisible(false);
    hideNamed(*c, hide);
  }
}
}  // namespace

void writeContactSheet(Runtime& rt, std::string_view className, const std::filesystem::path& file,
                       const std::vector<std::string>& hide) {
  std::shared_ptr<Clip> clip = rt.create(className);
  const int frames = clip->totalFrames();
  // One cell size for every frame: the union of what the frames show.
  Rect all;
  for (int f = 1; f <= frames; ++f) {
    clip->gotoAndStopSilently(f);
    // Repeated for each frame, in both passes, because a frame may bring in children that were not
    // there before.
    hideNamed(*clip, hide);
    all = all.united(visibleStageBounds(*clip));
  }
  // A symbol that draws nothing gets a 64 by 64 cell, which also keeps the division below away
  // from zero.
  if (all.isEmpty()) all = {0, 0, 64, 64};
  const double pad = 12, label = 26;
  // Art is shrunk but not enlarged: a longer side of 1280 gives 0.5, one of 300 stays at 1.
  const double scale = std::min(1.0, 640.0 / std::max(all.width, all.height));
  const double cellW = std::ceil(all.width * scale + 2 * pad), cellH = std::ceil(all.height * scale + 2 * pad + label);
  // Aims at a roughly square sheet: 10 frames in cells 100 wide and 90 high give sqrt(9) = 3
  // columns, and so 4 rows.
  const int cols = std::max(1, std::min(frames, static_cast<int>(std::ceil(std::sqrt(frames * cellH / cellW)))));
  const int rows = (frames + cols - 1) / cols;

  Bitmap sheet(static_cast<int>(cols * cellW), static_cast<int>(rows * cellH), false, 0x2B2B33);
  RenderList list;
  for (int f = 1; f <= frames; ++f) {
    const double cx = ((f - 1) % cols) * cellW, cy = ((f - 1) / cols) * cellH;
    RectShape({cx + 2, cy + 2, cellW - 4, cellH - 4}, 0xFFE9E4DA).render(list, {}, {}, BlendMode::Normal);
    Placement caption;
    caption.kind = Placement::Kind::Text;
    std::string_view lbl = clip->symbol().labelAt(f);
    // The label is captioned just on the frame its name leads back to, not on others that report
    // the same label.
    bool labelHere = clip->symbol().frameOfLabel(lbl) == f;
    caption.text.text = std::to_string(f) + (labelHere ? "  \"" + std::string(lbl) + "\"" : "");
    caption.text.width = cellW - 2 * pad;
    caption.text.size = 15;
    caption.text.color = 0x3A2E26;
    std::shared_ptr<Node> text = rt.instantiate(caption);
    buildRenderList(*text, list, Matrix::translation(cx + pad, cy + 4));
    clip->gotoAndStopSilently(f);
    hideNamed(*clip, hide);
    // Applied from right to left: the shared bounds' corner goes to the origin, is scaled, then
    // moves into the cell below the caption.
    Matrix m = Matrix::translation(cx + pad, cy + pad + label) * Matrix::scaling(scale, scale) *
               Matrix::translation(-all.x, -all.y);
    buildRenderList(*clip, list, m);
  }
  sheet.draw(list);
  sheet.writePng(file);
}

}  // namespace rt
