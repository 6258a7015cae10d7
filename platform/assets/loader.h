#pragma once
// Loads the packed art (atlas pages, their index and the symbol files) into a
// Library and checks that it holds together. Every problem stops loading with an
// AssetError whose message names the file, the symbol and what is wrong, e.g.
//   symbols/Door.json: symbol Door: layer "lid": item "lid1": frame 12 out of range 1..10

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/library.h"
#include "core/symbol.h"

namespace rt {

struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads `dir`/atlas.json with the atlas pages of one scale (1 or 2) and every
// `dir`/symbols/**.json, then validates the whole library. Pixels are
// premultiplied on load. On AssetError the library may hold part of the art and
// should not be used.
// With PageLoading::Lazy only the pages' headers are read now; each page is
// decoded when something on it is first drawn.
enum class PageLoading { Eager, Lazy };
void loadAssets(Library& lib, const std::filesystem::path& dir, int scale, PageLoading pages = PageLoading::Eager);

// One symbol file's object. Checks the format (types, fields, colours); the
// rules between fields and between symbols are validateLibrary's.
SymbolDef parseSymbol(const nlohmann::json& json, const std::string& sourceName);

// Every clip names a known class, every picture exists, spans lie within
// 1..frames, keys lie inside their span in frame order, labels are unique and in
// range with at most one per frame, items of a layer do not overlap, and names
// are well-formed. Throws AssetError on the first problem.
void validateLibrary(const Library& lib);

}  // namespace rt
