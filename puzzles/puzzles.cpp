#include "puzzles.h"

namespace puzzles {

void bind(rt::Behaviours&) {
  // Each puzzle binds its classes here as it arrives.
}

}  // namespace puzzles
