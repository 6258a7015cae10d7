#pragma once
// TrueType faces and the glyph cache that text fields draw from.
//
// A Font is one face (stb_truetype). The GlyphCache rasterizes glyphs on demand,
// per (face, pixel size, glyph), into shared texture pages: premultiplied white
// with the coverage in every channel, so a colour transform tints them. Pages grow
// by doubling and a fresh page starts when one is full; every write bumps the
// page's `version` so the GL renderer uploads it again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/texture.h"

namespace rt {

class Font {
 public:
  // Throws std::runtime_error naming the file when it cannot be read or is not a
  // usable TrueType font.
  static std::unique_ptr<Font> load(const std::filesystem::path& file);
  static std::unique_ptr<Font> fromData(std::vector<uint8_t> ttf, std::string name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  uint64_t id() const { return id_; }

  // 0 (the font's .notdef) when the face has no glyph for the codepoint.
  int glyphIndex(char32_t cp) const;
  bool hasGlyph(char32_t cp) const { return glyphIndex(cp) != 0; }

  // Metrics in pixels for an em of `size` pixels. Descent is negative (below
  // the baseline).
  double ascent(double size) const;
  double descent(double size) const;
  double lineGap(double size) const;
  double advance(int glyph, double size) const;
  // Pair adjustment between two glyphs (kern table or GPOS), usually <= 0.
  double kerning(int left, int right, double size) const;

  // A glyph's coverage bitmap at an em of `pixelSize` pixels; empty for glyphs
  // with no outline (space).
  struct Bitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset of the bitmap's top-left from the pen on the baseline
    std::vector<uint8_t> coverage;
  };
  Bitmap rasterize(int glyph, int pixelSize) const;
  bool glyphEmpty(int glyph) const;

 private:
  struct Impl;
  Font(std::vector<uint8_t> data, std::string name);
  double scale(double size) const;

  std::vector<uint8_t> data_;
  std::string name_;
  uint64_t id_;
  std::unique_ptr<Impl> impl_;
};

// One cached glyph: where its pixels are and how it sits on the pen.
struct Glyph {
  const Texture* texture = nullptr;  // null for glyphs that draw nothing (space)
  int x = 0, y = 0, width = 0, height = 0;  // region in the texture
  int left = 0, top = 0;                    // bitmap offset from the pen, in raster pixels
  int pixelSize = 0;                        // em size it was rasterized at
  bool synthesized = false;                 // our hollow box, not the face's own glyph
};

class GlyphCache {
 public:
  // Pages start at `initialSize` square and double up to `maxPageSize`.
  explicit GlyphCache(int initialSize = 256, int maxPageSize = 2048);

  // Screen pixels per design unit (2 on a high-DPI screen): text of size 20 is
  // rasterized at 40 px there so it stays crisp.
  void setRenderScale(double scale);
  double renderScale() const { return renderScale_; }
  // Changes whenever the render scale does, so layouts know to look glyphs up again.
  uint64_t generation() const { return generation_; }

  // The raster em size for text of `size` design units at the current scale.
  int pixelSizeFor(double size) const;

  // The glyph, rasterized on first use. Glyph 0 of a face without a drawn
  // .notdef is replaced by a hollow box, so a missing character is never invisible.
  const Glyph& glyph(const Font& font, int glyphIndex, int pixelSize);

  const std::vector<std::unique_ptr<Texture>>& pages() const { return pages_; }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Key {
    uint64_t font;
    int glyph;
    int pixelSize;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
  };

  Glyph store(const Font::Bitmap& bm, int pixelSize);
  bool place(size_t page, int w, int h, int& outX, int& outY);
  bool grow(size_t page);
  void newPage();

  int initialSize_, maxPageSize_;
  double renderScale_ = 1;
  uint64_t generation_ = 0;
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
  std::vector<std::unique_ptr<Texture>> pages_;
  std::vector<Page> pageShelves_;
};

// The game's two faces, loaded from the fonts folder, and the cache they share.
class Fonts {
 public:
  static constexpr const char* kRegularFile = "Comfortaa-Regular.ttf";
  static constexpr const char* kBoldFile = "Comfortaa-Bold.ttf";

  // Throws std::runtime_error naming the file that is missing or broken.
  explicit Fonts(const std::filesystem::path& folder);
  Fonts(std::unique_ptr<Font> regular, std::unique_ptr<Font> bold);

  const Font& face(bool bold) const { return bold ? *bold_ : *regular_; }
  GlyphCache& cache() { return cache_; }
  const GlyphCache& cache() const { return cache_; }

 private:
  std::unique_ptr<Font> regular_, bold_;
  GlyphCache cache_;
};

}  // namespace rt
