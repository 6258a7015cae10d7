// Turns one symbol file's JSON into a SymbolDef. Only the format is checked here;
// validateLibrary checks what the fields mean together.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "asset_messages.h"
#include "loader.h"

namespace rt {
namespace {

using nlohmann::json;
namespace msg = asset_messages;

// Where in the file we are, to start every message.
class Where {
 public:
  explicit Where(std::string prefix) : prefix_(std::move(prefix)) {}
  // Returns a new Where and leaves this one unchanged, so a caller can go one level deeper for a
  // single check and keep using the outer place afterwards. With prefix "a.json", at / "stops"
  // starts its messages "a.json: stops: ".
  Where operator/(const std::string& part) const { return Where(prefix_ + ": " + part); }
  [[noreturn]] void fail(const std::string& what) const { throw AssetError(prefix_ + ": " + what); }

 private:
  std::string prefix_;
};

// Without this a misspelt optional field would go unnoticed and leave its default in place, since
// the readers only look for the names they know.
void rejectUnknown(const json& obj, std::initializer_list<std::string_view> allowed, const Where& at,
                   std::string_view what) {
  for (const auto& [key, value] : obj.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      at.fail("unknown field " + msg::quoted(key) + (what.empty() ? "" : " for " + std::string(what)));
  }
}

// The JSON library stores 3.0 as a floating-point number, so it is refused here although its value
// is whole.
int wholeNumber(const json& v, const Where& at, std::string_view field) {
  if (!v.is_number_integer())
    at.fail(std::string(field) + " must be a whole number, not " + v.dump());
  auto n = v.get<int64_t>();
  // The test runs on the 64-bit value, before narrowing: 4294967301 is refused, where a cast to a
  // 32-bit int first would have left a harmless-looking 5.
  if (n < -1'000'000'000 || n > 1'000'000'000) at.fail(std::string(field) + " " + v.dump() + " is out of range");
  return static_cast<int>(n);
}

// Whole numbers pass too, since is_number covers both kinds. The finite test matters for a
// document built in code, as JSON text has no spelling for infinity or NaN.
double number(const json& v, const Where& at, std::string_view field) {
  if (!v.is_number()) at.fail(std::string(field) + " must be a number, not " + v.dump());
  double d = v.get<double>();
  if (!std::isfinite(d)) at.fail(std::string(field) + " must be a finite number");
  return d;
}

bool boolean(const json& v, const Where& at, std::string_view field) {
  if (!v.is_boolean()) at.fail(std::string(field) + " must be true or false, not " + v.dump());
  return v.get<bool>();
}

std::string text(const json& v, const Where& at, std::string_view field) {
  if (!v.is_string()) at.fail(std::string(field) + " must be a string, not " + v.dump());
  return v.get<std::string>();
}

// Each digit adds four bits: "1F" gives 1 * 16 + 15 = 31. An empty string gives 0 and digits past
// the eighth push the first ones out, so the length is the caller's to check, as colour does.
std::optional<uint32_t> hexDigits(std::string_view s) {
  uint32_t v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

// "#rrggbb" (opaque) or, where alpha is allowed, "#aarrggbb"; returns 0xAARRGGBB.
uint32_t colour(const json& v, const Where& at, bool allowAlpha) {
  std::string s = text(v, at, "color");
  const char* form = allowAlpha ? "#rrggbb or #aarrggbb" : "#rrggbb";
  // The size is tested first so that front() is not called on an empty string.
  if (s.size() < 2 || s.front() != '#') at.fail("color " + msg::quoted(s) + " is not " + form);
  std::string_view digits = std::string_view(s).substr(1);
  auto value = hexDigits(digits);
  if (!value || !(digits.size() == 6 || (allowAlpha && digits.size() == 8)))
    at.fail("color " + msg::quoted(s) + " is not " + form);
  // Six digits leave the top byte 0, which would mean fully transparent, so full alpha is put in:
  // "#102030" becomes 0xFF102030, while "#80102030" is returned as read.
  return digits.size() == 6 ? (0xFF000000u | *value) : *value;
}

// Applies the transform fields present in `obj` to `k`.
void readTransform(const json& obj, Keyframe& k, const Where& at) {
  // A field that is absent leaves k as it was. Both callers rely on this: readItem starts from a
  // default Keyframe, readKeys from a copy of the key before.
  if (auto it = obj.find("x"); it != obj.end()) k.x = number(*it, at, "x");
  if (auto it = obj.find("y"); it != obj.end()) k.y = number(*it, at, "y");
  if (auto it = obj.find("scaleX"); it != obj.end()) k.scaleX = number(*it, at, "scaleX");
  if (auto it = obj.find("scaleY"); it != obj.end()) k.scaleY = number(*it, at, "scaleY");
  if (auto it = obj.find("rotation"); it != obj.end()) k.rotation = number(*it, at, "rotation");
  if (auto it = obj.find("alpha"); it != obj.end()) k.alpha = number(*it, at, "alpha");
  if (auto it = obj.find("tween"); it != obj.end()) k.tween = boolean(*it, at, "tween");
}

// No frames field means the whole timeline, and a lone 5 means {5, 5}. Neither the range nor the
// order is checked here: [9, 3] comes back as {9, 3} and it is checkItem that refuses it.
std::pair<int, int> readSpan(const json& item, int frameCount, const Where& at) {
  auto it = item.find("frames");
  if (it == item.end()) return {1, frameCount};
  if (it->is_number()) {
    int f = wholeNumber(*it, at, "frames");
    return {f, f};
  }
  if (!it->is_array() || it->size() != 2)
    at.fail("frames must be a frame number or [first, last], not " + it->dump());
  return {wholeNumber((*it)[0], at, "first frame"), wholeNumber((*it)[1], at, "last frame")};
}

// Needs p.firstFrame set and one key already in p.keys, because the loop uses front() and back()
// without testing for an empty list.
void readKeys(const json& item, Placement& p, const Where& at) {
  auto it = item.find("keys");
  if (it == item.end()) return;
  if (!it->is_array()) at.fail("keys must be a list");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& key = (*it)[i];
    Where keyAt = at / ("key #" + std::to_string(i + 1));
    if (!key.is_object()) keyAt.fail("a key must be an object");
    rejectUnknown(key, {"frame", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "tween"}, keyAt, "a key");
    auto frame = key.find("frame");
    if (frame == key.end()) keyAt.fail("a key needs its frame");
    int f = wholeNumber(*frame, keyAt, "frame");
    // A key at the span's first frame refines the item's own transform; later
    // keys start from the key before them, so they list only what changes.
    if (f == p.firstFrame && p.keys.size() == 1) {
      // A size of 1 means that no later key has been added yet, so front() is also the key that
      // the next one will copy, and the refined values carry on from there.
      readTransform(key, p.keys.front(), keyAt);
      continue;
    }
    // The copy brings over position, scale, rotation and alpha: after a key with x 10, the entry
    // {"frame": 5, "y": 3} gives a key with x 10 and y 3.
    Keyframe k = p.keys.back();
    k.frame = f;
    // Unlike the transform, tween is not inherited. Otherwise one tweened key would make the keys
    // after it tween as well unless they said no.
    k.tween = false;
    readTransform(key, k, keyAt);
    p.keys.push_back(k);
  }
}

// The kind is settled first, because the allowed fields, the reading of the value and the wording
// of messages depend on it. Messages before that point can give only the item's index and, once
// read, its name.
Placement readItem(const json& item, size_t index, int frameCount, const Where& layerAt) {
  if (!item.is_object()) (layerAt / msg::item("", "", "", index)).fail("an item must be an object");
  std::string name;
  if (auto it = item.find("name"); it != item.end()) name = text(*it, layerAt / msg::item("", "", "", index), "name");

  static constexpr std::pair<std::string_view, Placement::Kind> kKinds[] = {
      {"graphic", Placement::Kind::Graphic},
      {"clip", Placement::Kind::Clip},
      {"text", Placement::Kind::Text},
      {"rect", Placement::Kind::Shape}};
  std::optional<Placement::Kind> kind;
  std::string kindKey, ref;
  // The field that is present decides the kind, so the scan goes on after a match to catch an item
  // with two of them. The message lists them in table order, whatever their order in the file.
  for (const auto& [key, k] : kKinds) {
    if (!item.contains(key)) continue;
    if (kind)
      (layerAt / msg::item(name, "", "", index)).fail("an item is one of graphic, clip, text or rect, not both " +
                                                      kindKey + " and " + std::string(key));
    kind = k;
    kindKey = key;
  }
  if (!kind) (layerAt / msg::item(name, "", "", index)).fail("an item needs one of graphic, clip, text or rect");
  // Only these two kinds refer to something in the library. For text and rect, ref stays empty and
  // their value is read further down.
  if (*kind == Placement::Kind::Graphic || *kind == Placement::Kind::Clip)
    ref = text(item[kindKey], layerAt / msg::item(name, kindKey, "", index), kindKey);
  const Where at = layerAt / msg::item(name, kindKey, ref, index);

  static constexpr std::string_view kCommon[] = {"name",  "frames",   "x",     "y",     "scaleX",
                                                  "scaleY", "rotation", "alpha", "tween", "keys"};
  std::vector<std::string_view> allowed(std::begin(kCommon), std::end(kCommon));
  allowed.push_back(kindKey);
  if (*kind == Placement::Kind::Text) allowed.insert(allowed.end(), {"width", "size", "color", "align", "bold"});
  if (*kind == Placement::Kind::Shape) allowed.insert(allowed.end(), {"color", "hitArea"});
  // rejectUnknown takes an initializer_list, which cannot be filled at run time, so the same test
  // is written out for a list that varies with the kind.
  for (const auto& [key, value] : item.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      at.fail("unknown field " + msg::quoted(key) + " for a " + kindKey);
  }

  Placement p;
  p.kind = *kind;
  p.ref = ref;
  p.instanceName = name;
  // The span comes before the keys: the first key takes its frame from it, and readKeys compares
  // against it.
  std::tie(p.firstFrame, p.lastFrame) = readSpan(item, frameCount, at);
  Keyframe first;
  first.frame = p.firstFrame;
  readTransform(item, first, at);
  // The item's own transform becomes the first key, even when the item lists no transform field.
  // This keeps p.keys non-empty with its front at firstFrame, as checkItem demands.
  p.keys.push_back(first);
  readKeys(item, p, at);

  if (p.kind == Placement::Kind::Text) {
    // On a const json, operator[] needs the field to exist. It does here, since finding "text" is
    // what chose this kind; the same holds for "rect" below.
    p.text.text = text(item["text"], at, "text");
    if (auto it = item.find("width"); it != item.end()) p.text.width = number(*it, at, "width");
    if (auto it = item.find("size"); it != item.end()) p.text.size = number(*it, at, "size");
    // The mask takes off the opaque alpha that colour adds to six digits, so text keeps a plain
    // 0xRRGGBB.
    if (auto it = item.find("color"); it != item.end()) p.text.color = colour(*it, at, false) & 0xFFFFFFu;
    if (auto it = item.find("bold"); it != item.end()) p.text.bold = boolean(*it, at, "bold");
    if (auto it = item.find("align"); it != item.end()) {
      std::string a = text(*it, at, "align");
      if (a == "left") p.text.align = TextAlign::Left;
      else if (a == "center") p.text.align = TextAlign::Center;
      else if (a == "right") p.text.align = TextAlign::Right;
      else at.fail("align " + msg::quoted(a) + " is not left, center or right");
    }
  }
  if (p.kind == Placement::Kind::Shape) {
    const json& r = item["rect"];
    if (!r.is_array() || r.size() != 4) at.fail("rect must be [x, y, width, height], not " + r.dump());
    p.shape = {number(r[0], at, "rect x"), number(r[1], at, "rect y"), number(r[2], at, "rect width"),
               number(r[3], at, "rect height")};
    // Read before the color, because only a hit area may go without one.
    if (auto it = item.find("hitArea"); it != item.end()) p.hitArea = boolean(*it, at, "hitArea");
    if (auto it = item.find("color"); it != item.end()) p.shapeColor = colour(*it, at, true);
    else if (!p.hitArea) at.fail("a rect that is not a hit area needs its color");
  }
  return p;
}

}  // namespace

// The class is read first so that later messages can name the symbol, and the frame count before
// stops and layers, which both use it. Throws on the first problem, so no half-read symbol is
// returned.
SymbolDef parseSymbol(const json& doc, const std::string& sourceName) {
  const Where fileAt(sourceName);
  if (!doc.is_object()) fileAt.fail("a symbol file holds one JSON object");
  auto cls = doc.find("class");
  if (cls == doc.end()) fileAt.fail("no class (the name code binds the symbol by)");
  SymbolDef def;
  def.className = text(*cls, fileAt, "class");
  def.sourceFile = sourceName;
  const Where at(msg::symbol(sourceName, def.className));
  rejectUnknown(doc, {"class", "frames", "labels", "layers", "stops"}, at, "a symbol");

  if (auto it = doc.find("frames"); it != doc.end()) {
    def.frameCount = wholeNumber(*it, at, "frames");
    // Timelines of the art run to a few dozen frames; a count past this is a
    // damaged file, not an animation, and is refused before anything is sized by it.
    constexpr int kMostFrames = 10000;
    if (def.frameCount < 1 || def.frameCount > kMostFrames)
      at.fail("frames " + it->dump() + " is out of range 1.." + std::to_string(kMostFrames));
  }

  if (auto it = doc.find("labels"); it != doc.end()) {
    if (!it->is_object()) at.fail("labels must map names to frames, not " + it->dump());
    for (const auto& [name, frame] : it->items())
      def.labels.emplace_back(name, wholeNumber(frame, at / ("label " + msg::quoted(name)), "frame"));
    // items() walks the names in alphabetical order, not in the file's. After the stable sort the
    // labels run by frame, and two on the same frame stay in name order until checkLabels refuses
    // them.
    std::stable_sort(def.labels.begin(), def.labels.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
  }

  if (auto it = doc.find("stops"); it != doc.end()) {
    if (it->is_boolean()) {
      // true is written out as a list, so 3 frames give stops 1, 2, 3 and later code sees one form
      // only. false is the same as no stops field.
      if (it->get<bool>())
        for (int f = 1; f <= def.frameCount; ++f) def.stops.push_back(f);
    } else if (it->is_array()) {
      // The list is kept as given, repeats and order included; checkStops tests the range.
      for (const auto& f : *it) def.stops.push_back(wholeNumber(f, at / "stops", "frame"));
    } else {
      at.fail("stops must be true or a list of frames, not " + it->dump());
    }
  }

  if (auto it = doc.find("layers"); it != doc.end()) {
    if (!it->is_array()) at.fail("layers must be a list");
    for (size_t li = 0; li < it->size(); ++li) {
      const json& lj = (*it)[li];
      if (!lj.is_object()) (at / msg::layer("", li)).fail("a layer must be an object");
      Layer layer;
      if (auto n = lj.find("name"); n != lj.end()) layer.name = text(*n, at / msg::layer("", li), "name");
      // Built again now that the name is known; a problem with the name itself could be placed
      // only by the layer's index.
      const Where layerAt = at / msg::layer(layer.name, li);
      rejectUnknown(lj, {"name", "items"}, layerAt, "a layer");
      if (auto items = lj.find("items"); items != lj.end()) {
        if (!items->is_array()) layerAt.fail("items must be a list");
        for (size_t ii = 0; ii < items->size(); ++ii)
          layer.placements.push_back(readItem((*items)[ii], ii, def.frameCount, layerAt));
      }
      // A layer without items is kept as an empty one, so the layers' positions stay those of the
      // file, which messages count by.
      def.layers.push_back(std::move(layer));
    }
  }
  return def;
}

}  // namespace rt
