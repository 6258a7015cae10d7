#pragma once
#include <filesystem>

#include "options.h"

namespace app {
int runHeadless(const Options& o, const std::filesystem::path& assets);
int runPreview(const Options& o, const std::filesystem::path& assets);
int runWindowed(const Options& o, const std::filesystem::path& assets);
}  // namespace app
