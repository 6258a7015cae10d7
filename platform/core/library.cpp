/*
 * Stores symbols, graphics and textures; lookups by name return pointers into the library, or null
 * for an unknown name.
 */
#include "library.h"

#include <stdexcept>

#include "texture.h"

namespace rt {

// Defaulted here because destroying the owned textures needs the complete Texture type.
Library::Library() = default;
Library::~Library() = default;
Library::Library(Library&&) noexcept = default;
Library& Library::operator=(Library&&) noexcept = default;

void Library::addSymbol(SymbolDef def) {
  std::string name = def.className;
  if (symbols_.count(name)) throw std::invalid_argument("symbol " + name + " is defined twice");
  symbols_.emplace(std::move(name), std::move(def));
}

const SymbolDef* Library::symbol(std::string_view className) const {
  auto it = symbols_.find(className);
  return it == symbols_.end() ? nullptr : &it->second;
}

void Library::addGraphic(Graphic g) {
  std::string name = g.name;
  // Unlike a symbol, a graphic with a known name replaces the earlier one.
  graphics_[std::move(name)] = std::move(g);
}

const Graphic* Library::graphic(std::string_view name) const {
  auto it = graphics_.find(name);
  return it == graphics_.end() ? nullptr : &it->second;
}

Texture& Library::addTexture() {
  // Each texture has its own allocation, so returned references survive growth of the list.
  textures_.push_back(std::make_unique<Texture>());
  textures_.back()->id = Texture::nextId();
  return *textures_.back();
}

}  // namespace rt
