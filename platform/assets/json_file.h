#pragma once
// Reads a JSON file of the art strictly: a parse error reports its line and
// column, and a key given twice in one object is an error rather than the last
// one silently winning (a label given twice must not vanish).

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace rt {

// Throws AssetError; messages start with `displayName`.
nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& displayName);

// The same for text already in memory.
nlohmann::json parseJsonText(const std::string& text, const std::string& displayName);

}  // namespace rt
