#pragma once
// The small picture of where a step of the chain is done, drawn from the art
// by the CPU compositor. For a close-up: the wall it is reached from with its
// hotspot marked, and beside it the close-up with the step's spot marked. For
// an inspection window (opened from the bag, not from a place): the window
// alone with its spot marked. A view is drawn as its art stands, with none of
// the game's code run, and without the room's controls and panels (what the
// room clip shows on every frame).

#include <optional>
#include <string_view>
#include <vector>

#include "core/geom.h"
#include "core/runtime.h"
#include "core/texture.h"
#include "puzzles/chain.h"
#include "services/picture.h"

namespace online {

struct HintPicture {
  rt::DecodedPicture pixels;
  double width = 0, height = 0;  // the size it shows at, in stage units
  // Art pages whose pixels were not at hand, asked for meanwhile (the browser
  // brings the pages in the background): drawn again once they are in, the
  // picture shows what it left out.
  std::vector<const rt::Texture*> missing;
};

// A view's size in the picture, as a share of the stage's.
inline constexpr double kHintViewScale = 0.36;
// Pixels per stage unit: sharp on a screen that shows the art at 2×.
inline constexpr double kHintPixelsPerUnit = 2;

// The picture of the step, drawn from the room clip's art (its class); null
// for a view the art does not label.
std::optional<HintPicture> drawHintPicture(rt::Runtime& rt, std::string_view roomClass, const puzzles::ChainStep& step);

// Where the step's spot stands on its view, in stage units: empty for a step
// without a spot; null when the view or the spot is not in the art.
std::optional<rt::Rect> spotOnView(rt::Runtime& rt, std::string_view roomClass, const puzzles::ChainStep& step);

// The wall a close-up is reached from and its hotspot there; null for a view
// that no hotspot leads to (the inspection windows).
struct WayIn {
  std::string_view wall, hotspot;
};
std::optional<WayIn> wayInto(std::string_view view);

}  // namespace online
