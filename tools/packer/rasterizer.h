#pragma once
// Runs rsvg-convert, several at once, to turn SVGs into PNGs of an exact size.

#include <filesystem>
#include <string>
#include <vector>

namespace pack {

struct RasterJob {
  std::filesystem::path svg;  // absolute
  int width = 0, height = 0;  // pixels; the viewBox is stretched onto them
  std::filesystem::path png;  // absolute
};

// `rsvgConvert` is a path or a name looked up in PATH. The program is started with
// an argument vector, never through a shell. Throws PackError naming the SVG when
// the program cannot be started or fails; the first failing job (in job order) is
// reported, after every started process has ended. `scratch` holds their stderr.
void rasterize(const std::string& rsvgConvert, const std::vector<RasterJob>& jobs,
               const std::filesystem::path& scratch, unsigned parallel);

}  // namespace pack
