/*
 * Fills a Library from a folder of packed art: the index atlas.json first, then its pages, masks
 * and graphics, and last the symbols. loadAssets drives the steps. The list loadPages returns
 * links the index's page numbers to textures, and readGraphic needs it to give a picture its
 * texture and region, so pages come before graphics. Page files and the masks file are checked by
 * size and hash, except streamed pages, which go to the caller's streamer with the entry that
 * checkPage compares against. A check that fails throws an AssetError, and nothing added to the
 * library before it is taken back.
 */
#include "loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/mask_runs.h"
#include "assets/page_check.h"
#include "atlas_page.h"
#include "json_file.h"
#include "core/texture.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kIndex = "atlas.json";

// `where` runs from the outer place to the inner one, so a message reads: atlas.json: graphic
// "Door": region 2x: missing "page".
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw AssetError(where + ": " + what); }

// The reference points into `obj`, so it lasts only as long as the parsed document. A key set to
// null counts as present and is left to the caller's type check.
const json& field(const json& obj, const char* key, const std::string& where) {
  if (!obj.is_object()) fail(where, "expected an object");
  auto it = obj.find(key);
  if (it == obj.end()) fail(where, std::string("missing \"") + key + "\"");
  return *it;
}

int count(const json& obj, const char* key, const std::string& where) {
  const json& v = field(obj, key, where);
  // The parser stores only whole numbers without a minus sign as unsigned, so -1, 2.0 and "2" all
  // fail here. The upper limit keeps the cast to int below from overflowing.
  if (!v.is_number_unsigned() || v.get<uint64_t>() > (1u << 30)) fail(where, std::string("\"") + key + "\" must be a whole number 0 or above");
  return static_cast<int>(v.get<uint64_t>());
}

// The file an entry of the index names: only ever one beside the index.
const std::string& fileBesideIndex(const json& entry, const std::string& where) {
  const json& file = field(entry, "file", where);
  const std::string* name = file.is_string() ? &file.get_ref<const std::string&>() : nullptr;
  // With both kinds of slash and a leading dot refused, "pages/a.png", "..\a.png" and ".." cannot
  // lead out of the index's folder. The result refers to the string inside the index, not to a
  // copy.
  if (!name || name->empty() || name->find_first_of("/\\") != std::string::npos || name->front() == '.')
    fail(where, "\"file\" must be a file name beside the index");
  return *name;
}

// A page's position in the vector is the number a graphic's region names. The size is the one the
// index gives, so regions can be checked before any pixels are decoded.
struct Page {
  Texture* texture;
  int width, height;
};

// A page is the file the packer wrote, byte for byte: a truncated or damaged
// install is refused at start, naming the file, rather than drawing stripes or
// leaving pictures out when the page is first used.
PageEntry pageEntry(const json& entry, const std::string& file, int w, int h, const std::string& where) {
  const json& bytes = field(entry, "bytes", where);
  const json& hash = field(entry, "hash", where);
  // Only the hash's length is tested here; its digits count when checkPage compares them with the
  // real bytes.
  if (!bytes.is_number_unsigned() || !hash.is_string() || hash.get<std::string>().size() != 16)
    fail(where, "\"bytes\" and \"hash\" must be the page's size and its 16-digit hash (pack the art again)");
  PageEntry p{file, w, h, bytes.get<uint64_t>(), hash.get<std::string>(), false};
  auto first = entry.find("first");
  // Optional: a missing "first", or one that is not a boolean, means false. Lazy loading passes it
  // on as the wish to start decoding at once.
  p.first = first != entry.end() && first->is_boolean() && first->get<bool>();
  return p;
}

// The file's entry.bytes bytes, read in one go (every page is read at start)
// and checked against its entry: its size, then its hash.
std::unique_ptr<char[]> readChecked(const fs::path& file, const PageEntry& entry) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) fail(entry.file, "cannot read the file");
  // Compared before the buffer is allocated, so a file of the wrong length is refused without
  // being read.
  if (size != entry.bytes)
    fail(entry.file, "is " + std::to_string(size) + " bytes, the index says " + std::to_string(entry.bytes) +
                         ": the page is damaged or incomplete (install the game again)");
  std::ifstream in(file, std::ios::binary);
  std::unique_ptr<char[]> data(new char[static_cast<size_t>(size)]);
  in.read(data.get(), static_cast<std::streamsize>(size));
  if (!in || in.gcount() != static_cast<std::streamsize>(size)) fail(entry.file, "cannot read the file");
  std::string problem = checkPage(entry, data.get(), static_cast<size_t>(size));
  // Thrown as it is, not through fail: checkPage has already put the file's name in front.
  if (!problem.empty()) throw AssetError(problem);
  return data;
}

std::vector<Page> loadPages(Library& lib, const fs::path& dir, const json& index, const std::string& scaleKey,
                            PageLoading loading, const PageStreamer& streamer) {
  // Each scale has its own list, under "1x" or "2x", and only the chosen one is read, so a missing
  // list for the other scale goes unnoticed.
  const json& pages = field(field(index, "pages", kIndex), scaleKey.c_str(), std::string(kIndex) + ": pages");
  if (!pages.is_array()) fail(std::string(kIndex) + ": pages " + scaleKey, "expected a list");
  std::vector<Page> out;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string where = std::string(kIndex) + ": page " + scaleKey + " #" + std::to_string(i);
    const std::string& file = fileBesideIndex(pages[i], where);
    int w = count(pages[i], "width", where), h = count(pages[i], "height", where);
    constexpr int kLargestPage = 16384;  // what a GPU takes; the packer makes 2048
    if (w < 1 || h < 1 || w > kLargestPage || h > kLargestPage)
      fail(where, "a page of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is out of range 1.." +
                      std::to_string(kLargestPage));
    const PageEntry entry = pageEntry(pages[i], file, w, h, where);
    // The address is kept in the page list and then in the graphics while more textures are added,
    // so the library must never move a texture once it has handed it out.
    Texture& tex = lib.addTexture();
    if (loading == PageLoading::Streamed) {
      // No file is opened in this mode. The texture gets its size now, so that layout and region
      // checks work, and its pixels are up to the streamer; without one it stays at just the size.
      tex.width = w;
      tex.height = h;
      if (streamer) streamer(tex, entry);
    } else {
      // Read only for the check, and the bytes are dropped at once. Both ways of loading below
      // open the file again themselves, so even a lazy page has been proved whole before its first
      // use.
      readChecked(dir / entry.file, entry);
      if (loading == PageLoading::Lazy)
        deferAtlasPage(tex, dir / entry.file, entry.file, w, h, entry.first);
      else
        loadAtlasPage(tex, dir / entry.file, entry.file, w, h);
    }
    out.push_back({&tex, w, h});
  }
  return out;
}

// The masks file the index names, whole and checked as a page is; nothing
// when it names none (an index whose masks are all inline).
std::optional<std::string> readMasks(const fs::path& dir, const json& index) {
  auto it = index.find("masks");
  if (it == index.end()) return std::nullopt;
  const std::string where = std::string(kIndex) + ": masks";
  // The masks file has no picture size, hence 0 x 0; the check looks only at bytes and hash.
  const PageEntry entry = pageEntry(*it, fileBesideIndex(*it, where), 0, 0, where);
  return std::string(readChecked(dir / entry.file, entry).get(), static_cast<size_t>(entry.bytes));
}

// Three parts of an entry must agree: the bounds in the graphic's own units, the region in pixels
// of the chosen scale's page, and the mask with one cell per unit of the bounds. The mask
// therefore does not depend on the scale. `masks` is null when the index names no masks file.
Graphic readGraphic(const std::string& name, const json& g, const std::vector<Page>& pages, const std::string& scaleKey,
                    const std::string* masks) {
  const std::string where = std::string(kIndex) + ": graphic \"" + name + "\"";
  Graphic out;
  out.name = name;

  const json& b = field(g, "bounds", where);
  if (!b.is_array() || b.size() != 4 || !std::all_of(b.begin(), b.end(), [](const json& v) { return v.is_number(); }))
    fail(where, "\"bounds\" must be [x, y, width, height]");
  out.bounds = {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
  if (!(out.bounds.width > 0 && out.bounds.height > 0)) fail(where, "\"bounds\" have no area");

  const json& r = field(g, scaleKey.c_str(), where);
  const std::string regionAt = where + ": region " + scaleKey;
  int page = count(r, "page", regionAt);
  if (static_cast<size_t>(page) >= pages.size())
    fail(regionAt, "page " + std::to_string(page) + " does not exist (" + std::to_string(pages.size()) + " pages)");
  out.texture = pages[static_cast<size_t>(page)].texture;
  out.srcX = count(r, "x", regionAt);
  out.srcY = count(r, "y", regionAt);
  out.srcW = count(r, "w", regionAt);
  out.srcH = count(r, "h", regionAt);
  const Page& p = pages[static_cast<size_t>(page)];
  // Summed wide: each part may be as large as a count goes.
  if (out.srcW == 0 || out.srcH == 0 || int64_t{out.srcX} + out.srcW > p.width || int64_t{out.srcY} + out.srcH > p.height)
    fail(regionAt, "lies outside page " + std::to_string(page) + " (" + std::to_string(p.width) + " x " +
                       std::to_string(p.height) + ")");

  const json& m = field(g, "mask", where);
  const std::string maskAt = where + ": mask";
  out.maskW = count(m, "w", maskAt);
  out.maskH = count(m, "h", maskAt);
  // Part of a unit still gets a cell: bounds of 10.2 x 5 need a mask of 11 x 5.
  if (out.maskW != static_cast<int>(std::ceil(out.bounds.width)) || out.maskH != static_cast<int>(std::ceil(out.bounds.height)))
    fail(maskAt, "is " + std::to_string(out.maskW) + " x " + std::to_string(out.maskH) + " cells, not one per unit of the bounds");
  std::vector<uint32_t> counts;
  auto inlineRuns = m.find("runs");
  if (inlineRuns == m.end()) {
    // As the packer writes them: a range of the masks file.
    const int at = count(m, "at", maskAt), bytes = count(m, "bytes", maskAt);
    if (!masks) fail(maskAt, "has no \"runs\", and the index names no masks file");
    // The start is tested first so that the subtraction cannot wrap below zero. In a file of 100
    // bytes, a range at 90 may have 10 bytes but not 11.
    if (static_cast<size_t>(at) > masks->size() || static_cast<size_t>(bytes) > masks->size() - static_cast<size_t>(at))
      fail(maskAt, "lies outside the masks file (" + std::to_string(masks->size()) + " bytes)");
    auto parsed = mask_runs::fromBytes(std::string_view(*masks).substr(static_cast<size_t>(at), static_cast<size_t>(bytes)));
    if (!parsed) fail(maskAt, "its runs in the masks file are not counts");
    counts = std::move(*parsed);
  } else if (inlineRuns->is_string()) {
    // Inline, as counts between commas in one string.
    auto parsed = mask_runs::fromText(inlineRuns->get_ref<const std::string&>());
    if (!parsed) fail(maskAt, "\"runs\" must be a list of counts");
    counts = std::move(*parsed);
  } else {
    const json& runs = *inlineRuns;
    if (!runs.is_array() || !std::all_of(runs.begin(), runs.end(), [](const json& v) { return v.is_number_unsigned(); }))
      fail(maskAt, "\"runs\" must be a list of counts");
    // Limited rather than cut off: 4294967301 cut to 32 bits would become 5 and might fit the
    // cells by chance, while the limited value stays far too large for an ordinary mask.
    for (const json& v : runs) counts.push_back(static_cast<uint32_t>(std::min<uint64_t>(v.get<uint64_t>(), UINT32_MAX)));
  }
  // The runs must cover the cells exactly; a picture with no clear cell needs
  // no mask: the bounds answer the same.
  const uint64_t cellCount = static_cast<uint64_t>(out.maskW) * static_cast<uint64_t>(out.maskH);
  uint64_t at = 0;
  bool anyClear = false;
  out.mask.reserve(counts.size());
  // Runs alternate clear and solid, starting with clear, and the mask keeps where each one ends,
  // not its length. Counts 2, 3, 1 over 6 cells give 2, 5, 6: cells 0 and 1 clear, 2 to 4 solid, 5
  // clear. A picture that starts solid has a first count of 0. The loop stops once the sum passes
  // the cell count, so a long list cannot overflow it.
  for (size_t k = 0; k < counts.size() && at <= cellCount; ++k) {
    at += counts[k];
    if (k % 2 == 0 && counts[k] > 0) anyClear = true;
    out.mask.push_back(static_cast<uint32_t>(std::min<uint64_t>(at, UINT32_MAX)));
  }
  if (at != cellCount || cellCount > UINT32_MAX)
    fail(maskAt, "the runs do not cover its " + std::to_string(out.maskW) + " x " + std::to_string(out.maskH) + " cells");
  // An empty mask of 0 x 0 stands for solid everywhere, as with counts 0, 6.
  if (!anyClear) {
    out.maskW = out.maskH = 0;
    out.mask.clear();
  }
  return out;
}

// Class names are unique across the library. The test comes before the move, while `def` still
// holds the names the message needs.
void addSymbol(Library& lib, SymbolDef def) {
  if (const SymbolDef* other = lib.symbol(def.className))
    fail(def.sourceFile + ": symbol " + def.className, "class already defined in " + other->sourceFile);
  lib.addSymbol(std::move(def));
}

// Every symbol in one file, each under its own file's name.
void loadSymbolPack(Library& lib, const fs::path& file) {
  const json pack = readJsonFile(file, "symbols.json");
  if (!pack.is_object()) fail("symbols.json", "must map symbol files to their symbols");
  for (const auto& [name, symbol] : pack.items()) addSymbol(lib, parseSymbol(symbol, name));
}

// A "symbols" folder wins over the single symbols.json, which is not looked at when the folder
// exists. With neither, no symbols are added and that alone is no error.
void loadSymbols(Library& lib, const fs::path& dir) {
  const fs::path symbolsDir = dir / "symbols";
  std::error_code ec;
  if (!fs::exists(symbolsDir, ec)) {
    if (fs::is_regular_file(dir / "symbols.json", ec)) loadSymbolPack(lib, dir / "symbols.json");
    return;
  }
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(symbolsDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path().lexically_relative(dir));
  if (ec) fail("symbols", "cannot list the folder: " + ec.message());
  // The system lists a folder in no fixed order. Sorting makes the load order, and so which file a
  // duplicate class is blamed on, the same everywhere.
  std::sort(files.begin(), files.end());

  for (const fs::path& rel : files) {
    const std::string name = rel.generic_string();
    addSymbol(lib, parseSymbol(readJsonFile(dir / rel, name), name));
  }
}

}  // namespace

// Returns the problem as text instead of throwing, so it also serves bytes that did not come from
// a local file. Empty means the bytes match the entry.
std::string checkPage(const PageEntry& page, const void* data, size_t size) {
  if (size != page.bytes)
    return page.file + ": is " + std::to_string(size) + " bytes, the index says " + std::to_string(page.bytes) +
           ": the page is damaged or incomplete (install the game again)";
  // Compared as text, so the index must spell the hash exactly as page_check::hex does, letter
  // case included.
  if (page_check::hex(page_check::hash(data, size)) != page.hash)
    return page.file + ": its bytes are not those the art was packed with: the page is damaged (install the game again)";
  return {};
}

void loadAssets(Library& lib, const std::filesystem::path& dir, int scale, PageLoading loading,
                const PageStreamer& streamer) {
  if (scale != 1 && scale != 2) throw AssetError("art scale " + std::to_string(scale) + " is not 1 or 2");
  std::error_code ec;
  if (!fs::is_regular_file(dir / kIndex, ec))
    throw AssetError(std::string(kIndex) + ": not found in " + dir.string() + " (is the art packed?)");
  const json index = readJsonFile(dir / kIndex, kIndex);
  auto format = index.is_object() ? index.find("format") : index.end();
  // A number written as 1.0 is not an integer to the parser and is refused too.
  if (format == index.end() || !format->is_number_integer() || format->get<int64_t>() != 1)
    fail(kIndex, "not an atlas index of format 1 (pack the art again)");

  const std::string scaleKey = std::to_string(scale) + "x";
  const std::vector<Page> pages = loadPages(lib, dir, index, scaleKey, loading, streamer);
  const std::optional<std::string> masks = readMasks(dir, index);
  const json& graphics = field(index, "graphics", kIndex);
  if (!graphics.is_object()) fail(kIndex, "\"graphics\" must map names to pictures");
  for (const auto& [name, g] : graphics.items()) {
    if (lib.graphic(name)) fail(std::string(kIndex) + ": graphic \"" + name + "\"", "already in the library");
    // The pointer leads into `masks`, which must stay alive for the whole loop.
    lib.addGraphic(readGraphic(name, g, pages, scaleKey, masks ? &*masks : nullptr));
  }

  loadSymbols(lib, dir);
  // Last, because it needs the complete library: a symbol may come from a file read after the one
  // that mentions it.
  validateLibrary(lib);
}

}  // namespace rt
