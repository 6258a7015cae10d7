#pragma once
// Pictures of the stage and of a symbol's frames, drawn by the CPU compositor.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Runtime;
class Stage;

// The stage as it shows now, one pixel per stage unit, over its background.
void writeStagePng(const Stage& stage, const std::filesystem::path& file);

// Every frame of the symbol side by side in a grid, each cell labelled with its
// frame number and label, for whoever draws the art. The runtime's library must
// hold the art; frame actions are not run. Throws std::invalid_argument for an
// unknown symbol. Children with the names in `hide` are drawn hidden, so a
// panel placed over a screen can be looked past.
void writeContactSheet(Runtime& rt, std::string_view className, const std::filesystem::path& file,
                       const std::vector<std::string>& hide = {});

}  // namespace rt
