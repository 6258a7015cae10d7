#pragma once
// The in-memory model of a symbol: what the art says about a clip's timeline.
// Loaded from the symbol files, or built in code by tests (SymbolBuilder).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geom.h"

namespace rt {

// The transform of a placed instance at one frame.
struct Keyframe {
  int frame = 1;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  // Frames between this key and the next one are interpolated linearly.
  bool tween = false;
};

enum class TextAlign { Left, Center, Right };

// A one-line text field placed by the art.
struct TextSpec {
  std::string text;
  double width = 100;  // the field's box; alignment works inside it
  double size = 20;
  uint32_t color = 0x000000;
  TextAlign align = TextAlign::Left;
  bool bold = false;
};

// One instance on one layer, alive on frames [firstFrame, lastFrame].
struct Placement {
  enum class Kind : uint8_t { Graphic, Clip, Text, Shape };
  Kind kind = Kind::Graphic;
  int firstFrame = 1, lastFrame = 1;
  std::string ref;           // graphic name (Graphic) or class name (Clip)
  std::string instanceName;  // empty for unnamed art
  std::vector<Keyframe> keys;  // sorted by frame; the first at firstFrame
  TextSpec text;               // Text only
  Rect shape;                  // Shape only: a filled rectangle in local units
  uint32_t shapeColor = 0;     // Shape only: 0xAARRGGBB
  bool hitArea = false;        // Shape: takes touches but draws nothing

  // The transform at a frame within the span (linear between tweened keys).
  Keyframe transformAt(int frame) const;
  bool animated() const { return keys.size() > 1; }
};

struct Layer {
  std::string name;
  std::vector<Placement> placements;  // not overlapping in frames
};

struct SymbolDef {
  std::string className;
  std::string sourceFile;  // for messages
  int frameCount = 1;
  std::vector<std::pair<std::string, int>> labels;  // label, frame
  std::vector<Layer> layers;                        // bottom layer first
  // Frames on which the timeline rests by itself (the art's own stops), as
  // pictures that only change when code sends them to another frame.
  std::vector<int> stops;

  bool stopsAt(int frame) const;

  std::optional<int> frameOfLabel(std::string_view label) const;
  // The label in force at a frame: the last label at or before it ("" if none).
  std::string_view labelAt(int frame) const;
};

// Builds symbols in code, mostly for tests:
//   SymbolBuilder("Door").frames(10).label("open", 5)
//       .clip("Knob", "knob", 1, 10).at(1, {.x = 5}).tweenTo(10, {.x = 50})
//       .build();
class SymbolBuilder {
 public:
  explicit SymbolBuilder(std::string className);
  SymbolBuilder& frames(int count);
  SymbolBuilder& label(std::string name, int frame);
  SymbolBuilder& layer(std::string name = {});
  SymbolBuilder& graphic(std::string graphicName, int first, int last, std::string instanceName = {});
  SymbolBuilder& clip(std::string className, std::string instanceName, int first, int last);
  SymbolBuilder& text(TextSpec spec, std::string instanceName, int first, int last);
  SymbolBuilder& shape(Rect r, uint32_t argb, std::string instanceName, int first, int last);
  // Keys of the last placed instance.
  SymbolBuilder& at(int frame, Keyframe k);
  SymbolBuilder& tweenTo(int frame, Keyframe k);
  SymbolBuilder& hitArea();
  SymbolBuilder& stopAt(int frame);
  SymbolDef build() const;

 private:
  Placement& place(Placement::Kind kind, std::string ref, std::string instanceName, int first, int last);
  SymbolDef def_;
};

}  // namespace rt
