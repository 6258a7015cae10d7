#pragma once
// Everything the art defines, by name: symbols (timelines), graphics and the
// textures they are cut from.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "graphic.h"
#include "symbol.h"

namespace rt {

struct Texture;

class Library {
 public:
  Library();
  ~Library();
  Library(Library&&) noexcept;
  Library& operator=(Library&&) noexcept;

  // Throws std::invalid_argument when the class name is already defined.
  void addSymbol(SymbolDef def);
  const SymbolDef* symbol(std::string_view className) const;
  const std::map<std::string, SymbolDef, std::less<>>& symbols() const { return symbols_; }

  void addGraphic(Graphic g);
  const Graphic* graphic(std::string_view name) const;
  const std::map<std::string, Graphic, std::less<>>& graphics() const { return graphics_; }

  // Textures live as long as the library; graphics point into them.
  Texture& addTexture();

 private:
  std::map<std::string, SymbolDef, std::less<>> symbols_;
  std::map<std::string, Graphic, std::less<>> graphics_;
  std::deque<std::unique_ptr<Texture>> textures_;
};

}  // namespace rt
