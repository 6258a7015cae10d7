// The atlas index (atlas.json), as an artist's edit or a damaged install leaves
// it, beside one real 8 x 8 page. It is refused with a message naming the
// file, or every picture it yields lies inside its page with a mask that fits.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "assets/loader.h"
#include "core/graphic.h"
#include "core/texture.h"

namespace fs = std::filesystem;

namespace {

// An 8 x 8 RGBA PNG; the seeds give its size (178 bytes) and hash (09ca572e3a0794c9).
const unsigned char kPage[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x00, 0xc4, 0x0f, 0xbe, 0x8b, 0x00, 0x00, 0x00,
    0x79, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x15, 0xcd, 0x41, 0x0d, 0x00, 0x31, 0x08, 0x05, 0x51, 0xa4, 0x54,
    0x4a, 0xa5, 0x20, 0x05, 0x29, 0x48, 0x41, 0x0a, 0x4e, 0x76, 0x5f, 0xd3, 0x4c, 0x66, 0x0e, 0x0d, 0x3f, 0x22,
    0x2a, 0x4e, 0xd4, 0x77, 0x91, 0xda, 0xfb, 0x1a, 0xa3, 0x96, 0x23, 0x4e, 0x7d, 0x07, 0xf7, 0x54, 0x24, 0x17,
    0x5a, 0x0f, 0xef, 0x79, 0x1f, 0xae, 0x0f, 0xb7, 0xe2, 0x72, 0xa2, 0x74, 0xf3, 0x60, 0x75, 0x44, 0x9a, 0x48,
    0x17, 0x90, 0xba, 0xb8, 0x31, 0x7a, 0xf3, 0x5d, 0x28, 0x17, 0x70, 0xcb, 0x04, 0x17, 0x5a, 0x0f, 0x6f, 0xbd,
    0x0f, 0xed, 0x43, 0x9b, 0xe0, 0x44, 0xe9, 0xe6, 0xc1, 0xf6, 0x9b, 0x18, 0x13, 0xe3, 0x02, 0x52, 0x17, 0x37,
    0x46, 0xef, 0xbc, 0x0b, 0xeb, 0x02, 0xee, 0x9a, 0xe0, 0x42, 0xeb, 0xe1, 0xc5, 0x0f, 0x18, 0xe7, 0x82, 0xd6,
    0x20, 0x01, 0xbc, 0xb5, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

fs::path makeFolder() {
  fs::path dir = fs::temp_directory_path() / ("er-fuzz-atlas-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "page.png", std::ios::binary).write(reinterpret_cast<const char*>(kPage), sizeof kPage);
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = makeFolder();
  {
    std::ofstream out(dir / "atlas.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (int scale : {1, 2}) {
    rt::Library lib;
    try {
      rt::loadAssets(lib, dir, scale, rt::PageLoading::Lazy);
    } catch (const rt::AssetError& e) {
      // The index, or the page file it names.
      const std::string what = e.what(), file = what.substr(0, what.find(": "));
      if (file != "atlas.json" && std::string_view(reinterpret_cast<const char*>(data), size).find(file) == std::string_view::npos)
        broken("a refusal that names neither the index nor a page", what);
      continue;
    }
    for (const auto& [name, g] : lib.graphics()) {
      if (!g.texture) broken("a picture without a page");
      const int64_t w = g.texture->width, h = g.texture->height;
      if (g.srcX < 0 || g.srcY < 0 || g.srcW < 1 || g.srcH < 1 || g.srcX + int64_t{g.srcW} > w ||
          g.srcY + int64_t{g.srcH} > h)
        broken("a region outside its page");
      // A mask is the ends of its runs, in order, the last at the last cell.
      if (!g.mask.empty() && (!std::is_sorted(g.mask.begin(), g.mask.end()) ||
                              g.mask.back() != static_cast<uint64_t>(g.maskW) * static_cast<uint64_t>(g.maskH)))
        broken("a mask whose runs do not cover its cells");
      // First use decodes the page; a page that does not match its entry draws nothing.
      g.texture->ensureLoaded();
      if (!g.texture->rgba.empty() && g.texture->rgba.size() != static_cast<size_t>(w * h * 4))
        broken("a page decoded to another size");
      g.hits({g.bounds.x + g.bounds.width / 2, g.bounds.y + g.bounds.height / 2});
    }
  }
  return 0;
}
