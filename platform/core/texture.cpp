#include "texture.h"

#include <atomic>

namespace rt {

uint64_t Texture::nextId() {
  // Atomic so that a tool loading pages on worker threads still gets unique ids.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace rt
