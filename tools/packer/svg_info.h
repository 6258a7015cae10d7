#pragma once
// What the packer needs to know about an SVG before it rasterizes it.

#include <filesystem>

namespace pack {

struct ViewBox {
  double x = 0, y = 0, width = 0, height = 0;
};

// Reads the root element's viewBox. Throws PackError naming the file when it is not
// well-formed XML, its root is not <svg>, the viewBox is missing or malformed, or the
// root's width and height would stretch the viewBox out of its proportions.
ViewBox readViewBox(const std::filesystem::path& svg);

}  // namespace pack
