#pragma once
#include <filesystem>
#include <ostream>

#include "options.h"

namespace app {
int runHeadless(const Options& o, const std::filesystem::path& assets);
int runPreview(const Options& o, const std::filesystem::path& assets);
int runWindowed(const Options& o, const std::filesystem::path& assets);
// Writes the room's chain of steps and its views' frames as JSON.
int printChain(std::ostream& out);
}  // namespace app
