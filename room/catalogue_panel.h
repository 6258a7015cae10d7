#pragma once
// What the room needs of the more-games panel `moreMc`: filling it with the
// chosen category's games and emptying it.

namespace room {

class CataloguePanel {
 public:
  virtual ~CataloguePanel() = default;
  virtual void Main() = 0;
  virtual void remove() = 0;
};

}  // namespace room
