// A downloaded picture, as a broken or hostile server sends it: decoded within
// the catalogue's limits or refused, and once decoded it is drawn as the
// catalogue draws it (scaled into its frame), with no sanitizer report.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "components/stb_pictures.h"
#include "core/picture_content.h"
#include "core/runtime.h"
#include "online/catalogue_panel.h"
#include "render/bitmap.h"

namespace {
[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::PictureLimits limits = online::CataloguePanel::pictureLimits();
  rt::PictureResult r = rt::StbPictures::decodeNow(std::string(reinterpret_cast<const char*>(data), size), limits);
  if (!r.ok) {
    if (r.error.empty()) broken("a refusal without a reason");
    return 0;
  }
  const rt::DecodedPicture& p = r.picture;
  if (p.width < 1 || p.height < 1 || p.width > limits.maxSide || p.height > limits.maxSide ||
      int64_t{p.width} * p.height > limits.maxPixels)
    broken("a picture past the limits");
  if (p.rgba.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4) broken("pixels of the wrong size");
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    if (p.rgba[i] > p.rgba[i + 3] || p.rgba[i + 1] > p.rgba[i + 3] || p.rgba[i + 2] > p.rgba[i + 3])
      broken("a pixel that is not premultiplied");
  const double side = online::CataloguePanel::kPictureSide;
  const double s = std::min(side / p.width, side / p.height);
  rt::Runtime runtime(120, 120);
  auto node = std::make_shared<rt::Node>("pic");
  node->setContent(std::make_unique<rt::PictureContent>(r.picture, p.width * s, p.height * s));
  node->setPosition(10, 10);
  runtime.stage().addChild(node);
  (void)rt::snapshot(runtime.stage());
  (void)node->content()->hits({1, 1});
  return 0;
}
