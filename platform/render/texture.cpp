/*
 * Hands out ids from one process-wide counter starting at 1.
 */
#include "texture.h"

namespace rt {

uint64_t Texture::nextId() {
  static uint64_t next = 1;
  return next++;
}

}  // namespace rt
