#pragma once
// Loads the packed art (atlas pages, their index and the symbol files) into a
// Library and checks that it holds together. Every problem stops loading with an
// AssetError whose message names the file, the symbol and what is wrong, e.g.
//   symbols/Door.json: symbol Door: layer "lid": item "lid1": frame 12 out of range 1..10

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/library.h"
#include "core/symbol.h"

namespace rt {

struct Texture;

struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads `dir`/atlas.json with the atlas pages of one scale (1 or 2) and every
// `dir`/symbols/**.json (or, without that folder, `dir`/symbols.json: every
// symbol in one file, by its file's name), then validates the whole library. Pixels are
// premultiplied on load. On AssetError the library may hold part of the art and
// should not be used.
// With PageLoading::Lazy only the pages' headers are read now; each page is
// decoded on a worker thread once something on it is to be drawn, the first
// screen's pages (marked "first" in the index) at once.
// With PageLoading::Streamed the pages are not read at all: the backend brings
// them (the browser fetches and decodes them as the game goes) and checks each
// one as it arrives; `streamer` is called once for each page's texture, whose
// size is set, to give it its source.
enum class PageLoading { Eager, Lazy, Streamed };
struct PageEntry {
  std::string file;  // beside the index
  int width = 0, height = 0;
  uint64_t bytes = 0;
  std::string hash;  // page_check's 16 hex digits
  bool first = false;
};
using PageStreamer = std::function<void(Texture&, const PageEntry&)>;
void loadAssets(Library& lib, const std::filesystem::path& dir, int scale, PageLoading pages = PageLoading::Eager,
                const PageStreamer& streamer = {});

// Whether `data` is the page the index describes, byte for byte; else what is
// wrong, naming the file.
std::string checkPage(const PageEntry& page, const void* data, size_t size);

// One symbol file's object. Checks the format (types, fields, colours); the
// rules between fields and between symbols are validateLibrary's.
SymbolDef parseSymbol(const nlohmann::json& json, const std::string& sourceName);

// Every clip names a known class, every picture exists, spans lie within
// 1..frames, keys lie inside their span in frame order, labels are unique and in
// range with at most one per frame, items of a layer do not overlap, and names
// are well-formed. Throws AssetError on the first problem.
void validateLibrary(const Library& lib);

}  // namespace rt
