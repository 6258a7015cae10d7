/*
 * Turns TrueType bytes into glyph coverage and packs that coverage into shared texture pages. A
 * face's bytes pass through several checks before stb_truetype may read them, and from then on it
 * reads straight from the copy the face holds. A glyph request goes from the cache's map to the
 * rasterizer, then to a free spot on the newest page, which grows or gives way to a new page when
 * it has no room. Cached glyphs point at their page's Texture, so a page stays the same object
 * when it grows, and none is removed here.
 */
#include "font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "font_check.h"

namespace rt {

namespace {

uint32_t readU32(const std::vector<uint8_t>& d, size_t at) {
  // Big-endian. The first byte is widened to unsigned before the shift, since as an int a value of
  // 0x80 or more would be shifted into the sign bit. The caller has checked the bounds.
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | uint32_t{d[at + 3]};
}
uint16_t readU16(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

// stb_truetype trusts the file's offsets; check that the table directory and
// every table it lists lie inside the data before handing it over.
bool tablesInside(const std::vector<uint8_t>& d, size_t start) {
  // The directory is a 12-byte header and 16 bytes per table, so 10 tables at offset 0 need 172
  // bytes before any record may be read.
  if (start + 12 > d.size()) return false;
  size_t numTables = readU16(d, start + 4);
  if (numTables == 0 || start + 12 + numTables * 16 > d.size()) return false;
  for (size_t i = 0; i < numTables; ++i) {
    size_t rec = start + 12 + i * 16;
    // Summed in 64 bits: offset 0xFFFFFFF0 with length 0x20 gives 0x100000010 and is refused,
    // where a 32-bit sum would wrap to 0x10 and pass.
    uint64_t off = readU32(d, rec + 8), len = readU32(d, rec + 12);
    if (off + len > d.size()) return false;
  }
  return true;
}

// Cache keys name a face by this number rather than by its address, so a face allocated where a
// destroyed one lay cannot be given the old one's glyphs.
uint64_t nextFontId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

// Its info points into the owning Font's data_, so those bytes must not be changed or moved to
// another buffer once fromData has filled it.
struct Font::Impl {
  stbtt_fontinfo info{};
};

Font::Font(std::vector<uint8_t> data, std::string name)
    : data_(std::move(data)), name_(std::move(name)), id_(nextFontId()), impl_(std::make_unique<Impl>()) {}

// Defined here because deleting impl_ needs the complete Impl, which the header only declares.
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("font " + file.string() + ": cannot be opened");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  // A failed tellg gives -1, which must be caught before the cast to size_t turns it into an
  // enormous length.
  if (size < 0) throw std::runtime_error("font " + file.string() + ": read failed");
  std::vector<uint8_t> data(static_cast<size_t>(size));  // in one go, not byte by byte
  in.read(reinterpret_cast<char*>(data.data()), size);
  if (!in || in.gcount() != size) throw std::runtime_error("font " + file.string() + ": read failed");
  return fromData(std::move(data), file.string());
}

// The bytes move into the Font before anything is checked, because stb_truetype keeps a pointer to
// them instead of a copy. After the move both parameters are spent, hence f->data_ and f->name_
// below.
std::unique_ptr<Font> Font::fromData(std::vector<uint8_t> ttf, std::string name) {
  std::unique_ptr<Font> f(new Font(std::move(ttf), std::move(name)));
  const auto& d = f->data_;
  if (d.size() < 12) throw std::runtime_error("font " + f->name_ + ": too short to be a TrueType font");
  int offset = stbtt_GetFontOffsetForIndex(d.data(), 0);
  if (offset < 0 || !tablesInside(d, static_cast<size_t>(offset)))
    throw std::runtime_error("font " + f->name_ + ": not a TrueType font");
  // The rasterizer trusts every offset in the file: read it all once, carefully, first.
  if (std::string problem = checkTrueType(d.data(), d.size(), static_cast<size_t>(offset)); !problem.empty())
    throw std::runtime_error("font " + f->name_ + ": damaged: " + problem);
  if (!stbtt_InitFont(&f->impl_->info, d.data(), offset))
    throw std::runtime_error("font " + f->name_ + ": missing tables (cmap, head, hhea, hmtx or outlines)");
  return f;
}

double Font::scale(double size) const {
  // One pixel per em gives the size of a font unit, which then scales linearly, fractional sizes
  // included. At 1000 units per em and size 20 the factor is 0.02, so an advance of 600 units is
  // 12 pixels.
  return static_cast<double>(stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f)) * size;
}

int Font::glyphIndex(char32_t cp) const {
  if (cp > 0x10FFFF) return 0;
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
}

double Font::ascent(double size) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  return a * scale(size);
}

double Font::descent(double size) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  return d * scale(size);
}

double Font::lineGap(double size) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  return g * scale(size);
}

double Font::advance(int glyph, double size) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
  return adv * scale(size);
}

double Font::kerning(int left, int right, double size) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, left, right) * scale(size);
}

bool Font::glyphEmpty(int glyph) const { return stbtt_IsGlyphEmpty(&impl_->info, glyph) != 0; }

Font::Bitmap Font::rasterize(int glyph, int pixelSize) const {
  Bitmap bm;
  if (pixelSize <= 0 || glyphEmpty(glyph)) return bm;
  float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box has y running down from the baseline, so top is negative for a glyph that rises above
  // it. The far corner is exclusive, which makes the plain differences the width and height.
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return bm;
  bm.width = x1 - x0;
  bm.height = y1 - y0;
  bm.left = x0;
  bm.top = y0;
  bm.coverage.assign(static_cast<size_t>(bm.width) * static_cast<size_t>(bm.height), 0);
  stbtt_MakeGlyphBitmap(&impl_->info, bm.coverage.data(), bm.width, bm.height, bm.width, s, s, glyph);
  return bm;
}

namespace {

// Stands in for a .notdef that draws nothing, so a missing character still shows.
Font::Bitmap hollowBox(int pixelSize) {
  // At 28 pixels the box is 14 wide and 20 high, starts 2 to the right of the pen and has a stroke
  // of 2.
  Font::Bitmap bm;
  int p = std::max(pixelSize, 1);
  bm.width = std::max(3, static_cast<int>(std::lround(0.5 * p)));
  bm.height = std::max(3, static_cast<int>(std::lround(0.7 * p)));
  bm.left = static_cast<int>(std::lround(0.08 * p));
  bm.top = -bm.height;  // stands on the baseline
  int stroke = std::max(1, static_cast<int>(std::lround(p / 14.0)));
  // At most a third of the shorter side, so the middle stays open: the smallest box, 3 by 3, keeps
  // a hole of one pixel.
  stroke = std::min(stroke, std::min(bm.width, bm.height) / 3);
  stroke = std::max(stroke, 1);
  bm.coverage.assign(static_cast<size_t>(bm.width) * static_cast<size_t>(bm.height), 0);
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.width; ++x) {
      bool edge = x < stroke || y < stroke || x >= bm.width - stroke || y >= bm.height - stroke;
      if (edge) bm.coverage[static_cast<size_t>(y) * bm.width + x] = 255;
    }
  return bm;
}

// --- GlyphCache ---

constexpr int kPad = 1;                // transparent border so filtering never bleeds in a neighbour
constexpr int kMaxPixelSize = 256;     // bigger text is drawn scaled up from this
}  // namespace

size_t GlyphCache::KeyHash::operator()(const Key& k) const {
  uint64_t h = k.font * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(k.glyph)) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(k.pixelSize)) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

// maxPageSize_ is computed from initialSize_, which works because the class declares initialSize_
// first. A maximum below the initial size is raised to it.
GlyphCache::GlyphCache(int initialSize, int maxPageSize)
    : initialSize_(std::max(16, initialSize)), maxPageSize_(std::max(initialSize_, maxPageSize)) {}

// Glyphs already cached stay valid, since their key holds the raster size and not the scale.
void GlyphCache::setRenderScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  if (scale == renderScale_) return;
  renderScale_ = scale;
  ++generation_;
}

int GlyphCache::pixelSizeFor(double size) const {
  double px = size * renderScale_;
  if (!std::isfinite(px) || px < 1) return 1;
  // Glyphs reach about twice the em at most; keep them inside one page.
  int limit = std::min(kMaxPixelSize, (maxPageSize_ - 2 * kPad) / 2);
  // Size 20 at scale 2 gives 40, and size 200 gives 256 instead of 400. With pages of at most 256
  // the limit drops to (256 - 2) / 2 = 127.
  return std::clamp(static_cast<int>(std::lround(px)), 1, std::max(limit, 1));
}

// The reference stays good while the cache lives: an unordered_map keeps its elements in place
// when it rehashes, and nothing here erases one.
const Glyph& GlyphCache::glyph(const Font& font, int glyphIndex, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  Key key{font.id(), glyphIndex, pixelSize};
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  bool box = glyphIndex == 0 && font.glyphEmpty(0);
  Font::Bitmap bm = box ? hollowBox(pixelSize) : font.rasterize(glyphIndex, pixelSize);
  // Glyphs that draw nothing are cached too, with a null texture, so a space is not rasterized
  // again.
  Glyph g = store(bm, pixelSize);
  g.synthesized = box;
  return glyphs_.emplace(key, g).first->second;
}

Glyph GlyphCache::store(const Font::Bitmap& bm, int pixelSize) {
  Glyph g;
  g.pixelSize = pixelSize;
  g.left = bm.left;
  g.top = bm.top;
  if (bm.width <= 0 || bm.height <= 0) return g;

  // A glyph larger than a whole page keeps its top-left part rather than vanishing.
  int w = std::min(bm.width, maxPageSize_ - 2 * kPad);
  int h = std::min(bm.height, maxPageSize_ - 2 * kPad);
  int pw = w + 2 * kPad, ph = h + 2 * kPad;

  if (pages_.empty()) newPage();
  size_t page = pages_.size() - 1;
  int px = 0, py = 0;
  // Only the newest page is tried. The loop ends because the glyph was cut to fit an empty page of
  // full size, which growing or a new page finally provides.
  while (!place(page, pw, ph, px, py)) {
    if (!grow(page)) {
      newPage();
      page = pages_.size() - 1;
    }
  }

  Texture& tex = *pages_[page];
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = &bm.coverage[static_cast<size_t>(y) * bm.width];
    for (int x = 0; x < w; ++x) {
      uint8_t* dst = tex.pixel(px + kPad + x, py + kPad + y);
      dst[0] = dst[1] = dst[2] = dst[3] = src[x];  // white, premultiplied
    }
  }
  ++tex.version;

  g.texture = &tex;
  g.x = px + kPad;
  g.y = py + kPad;
  g.width = w;
  g.height = h;
  return g;
}

// Shelf packing: glyphs of one size line up on rows of about their height.
bool GlyphCache::place(size_t page, int w, int h, int& outX, int& outY) {
  Page& pg = pageShelves_[page];
  const Texture& tex = *pages_[page];
  Shelf* best = nullptr;
  for (Shelf& s : pg.shelves) {
    // A shelf may be somewhat taller than the glyph, to limit wasted space: a height of 30 accepts
    // shelves from 30 to 42. The lowest that fits wins.
    if (s.height < h || s.height > h + h / 3 + 2 || s.x + w > tex.width) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    // Failing leaves the page's shelves as they were, so the caller can grow the page and ask
    // again.
    if (w > tex.width || pg.nextShelfY + h > tex.height) return false;
    pg.shelves.push_back({pg.nextShelfY, h, 0});
    pg.nextShelfY += h;
    best = &pg.shelves.back();
  }
  outX = best->x;
  outY = best->y;
  best->x += w;
  return true;
}

bool GlyphCache::grow(size_t page) {
  Texture& tex = *pages_[page];
  int nw = tex.width, nh = tex.height;
  // The shorter side doubles first, width before height on a square: 256x256 becomes 512x256, then
  // 512x512.
  if (nw <= nh && nw < maxPageSize_) nw = std::min(nw * 2, maxPageSize_);
  else if (nh < maxPageSize_) nh = std::min(nh * 2, maxPageSize_);
  else if (nw < maxPageSize_) nw = std::min(nw * 2, maxPageSize_);
  else return false;

  // Regions keep their coordinates: the old pixels go to the top-left of the new ones.
  int ow = tex.width, oh = tex.height;
  // The old pixels and dimensions are taken before the resize. Rows are then copied singly,
  // because a wider page starts each row at another offset.
  std::vector<uint8_t> old = std::move(tex.rgba);
  tex.resize(nw, nh);
  for (int y = 0; y < oh; ++y)
    std::memcpy(tex.pixel(0, y), &old[static_cast<size_t>(y) * ow * 4], static_cast<size_t>(ow) * 4);
  return true;
}

// pages_ and pageShelves_ share their indices, so both must gain an entry together.
void GlyphCache::newPage() {
  auto tex = std::make_unique<Texture>();
  tex->id = Texture::nextId();
  tex->resize(initialSize_, initialSize_);
  pages_.push_back(std::move(tex));
  pageShelves_.emplace_back();
}

// --- Fonts ---

// Loaded in turn (not as two arguments) so a broken folder always names the same file first.
Fonts::Fonts(const std::filesystem::path& folder) : regular_(Font::load(folder / kRegularFile)) {
  bold_ = Font::load(folder / kBoldFile);
}

Fonts::Fonts(std::unique_ptr<Font> regular, std::unique_ptr<Font> bold)
    : regular_(std::move(regular)), bold_(std::move(bold)) {
  // face() dereferences both pointers without a test. The members are checked because the
  // parameters are empty after the move.
  if (!regular_ || !bold_) throw std::invalid_argument("Fonts: both faces are needed");
}

}  // namespace rt
