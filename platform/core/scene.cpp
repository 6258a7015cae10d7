/*
 * Keeps one process-wide counter that each touchScene() call raises by one.
 */
#include "node.h"

namespace rt {

namespace {
uint64_t g_sceneVersion = 1;
}

uint64_t sceneVersion() { return g_sceneVersion; }
void touchScene() { ++g_sceneVersion; }

}  // namespace rt
