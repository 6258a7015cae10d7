#include "settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "services/system.h"

namespace shell {

Settings loadSettings(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot read the settings file");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(file.string() + ": malformed settings: " + e.what());
  }
  if (!j.is_object()) throw std::runtime_error(file.string() + ": the settings must be one JSON object");
  auto text = [&](const char* key, bool address) {
    if (!j.contains(key) || !j[key].is_string())
      throw std::runtime_error(file.string() + ": setting \"" + key + "\" is missing or not text");
    std::string v = j[key].get<std::string>();
    if (address && !rt::isWebAddress(v))
      throw std::runtime_error(file.string() + ": setting \"" + key + "\" must be an http or https address, not \"" + v + "\"");
    while (address && !v.empty() && v.back() == '/') v.pop_back();
    return v;
  };
  Settings s;
  s.serviceHost = text("serviceHost", true);
  s.webHost = text("webHost", true);
  s.videoHost = text("videoHost", true);
  s.videoId = text("videoId", false);
  s.featuredGameUrl = text("featuredGameUrl", true);
  s.storeId = text("storeId", false);
  if (j.contains("probeTimeoutMs")) {
    if (!j["probeTimeoutMs"].is_number() || j["probeTimeoutMs"].get<double>() <= 0)
      throw std::runtime_error(file.string() + ": setting \"probeTimeoutMs\" must be a positive number");
    s.probeTimeoutMs = j["probeTimeoutMs"].get<double>();
  }
  return s;
}

}  // namespace shell
