#include "objects.h"

namespace objects {

void bind(rt::Behaviours&) {
  // Each family binds its member table here as it arrives.
}

}  // namespace objects
