#pragma once
// How messages about the art name where a problem sits:
//   symbols/Door.json: symbol Door: layer "lid": item "lid1": <what is wrong>

#include <string>
#include <string_view>

#include "core/symbol.h"

namespace rt::asset_messages {

inline std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

inline std::string symbol(std::string_view file, std::string_view className) {
  std::string out;
  if (!file.empty()) out = std::string(file) + ": ";
  return out + "symbol " + (className.empty() ? std::string("(no class)") : std::string(className));
}

// Layers and items without a name are counted from 1, as an art editor lists them.
inline std::string layer(std::string_view name, size_t index) {
  return name.empty() ? "layer #" + std::to_string(index + 1) : "layer " + quoted(name);
}

inline std::string item(std::string_view instanceName, std::string_view kind, std::string_view ref, size_t index) {
  if (!instanceName.empty()) return "item " + quoted(instanceName);
  std::string out = "item #" + std::to_string(index + 1);
  if (!kind.empty()) out += " (" + std::string(kind) + (ref.empty() ? "" : " " + quoted(ref)) + ")";
  return out;
}

inline std::string_view kindWord(Placement::Kind k) {
  switch (k) {
    case Placement::Kind::Graphic: return "graphic";
    case Placement::Kind::Clip: return "clip";
    case Placement::Kind::Text: return "text";
    case Placement::Kind::Shape: return "rect";
  }
  return "";
}

inline std::string item(const Placement& p, size_t index) {
  return item(p.instanceName, kindWord(p.kind), p.ref, index);
}

}  // namespace rt::asset_messages
