/*
 * Turns a settings file into a Settings, or throws a std::runtime_error that starts from the
 * file's name. The checks go from the file to its JSON, then to the key names and last to each
 * value, and the first failure ends the load. A caller therefore never receives a half-filled
 * Settings.
 */
#include "settings.h"

#include <set>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "assets/json_file.h"
#include "assets/loader.h"
#include "services/system.h"

namespace shell {

namespace {

// A host is a scheme, a host and perhaps a port: anything after them (a path,
// a query, a fragment, a user) would change what the game asks for.
bool isHostAddress(const std::string& v) {
  // This test comes first because the next line takes "://" for granted.
  if (!rt::isWebAddress(v)) return false;
  std::string rest = v.substr(v.find("://") + 3);
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  // "host:80/" has lost its slash by now and passes as "host:80", while "host/x" still holds one
  // and fails.
  return !rest.empty() && rest.find_first_of("/?#@\\ ") == std::string::npos;
}

}  // namespace

Settings loadSettings(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // The error_code overloads keep a file system failure from throwing its own exception type, so
  // it ends in the message below.
  if (!std::filesystem::is_regular_file(file, ec))
    throw std::runtime_error(name + ": not a settings file (" +
                             (std::filesystem::exists(file, ec) ? "it is a folder or a device" : "it does not exist") + ")");
  nlohmann::json j;
  try {
    j = rt::readJsonFile(file, name);  // refuses keys given twice and numbers out of range
  } catch (const rt::AssetError& e) {
    throw std::runtime_error(e.what());
  }
  if (!j.is_object()) throw std::runtime_error(name + ": the settings must be one JSON object");
  static const std::set<std::string> known = {"serviceHost", "webHost",  "videoHost",     "videoId",
                                              "featuredGameUrl", "storeId", "probeTimeoutMs", "ratingsPageUrl",
                                              "catalogueTimeoutMs"};
  // Without this a misspelt optional key would go unnoticed and its default would stay in force.
  for (const auto& [key, value] : j.items())
    if (!known.count(key)) throw std::runtime_error(name + ": unknown setting \"" + key + "\"");

  enum class Kind { Host, Address, Text };
  // contains is asked before j[key], since operator[] on a mutable object would insert a null for
  // an absent key.
  auto text = [&](const char* key, Kind kind) {
    if (!j.contains(key) || !j[key].is_string())
      throw std::runtime_error(name + ": setting \"" + key + "\" is missing or not text");
    std::string v = j[key].get<std::string>();
    if (kind == Kind::Host && !isHostAddress(v))
      throw std::runtime_error(name + ": setting \"" + key +
                               "\" must be an http or https host (scheme, host and port only), not \"" + v + "\"");
    if (kind == Kind::Address && !rt::isWebAddress(v))
      throw std::runtime_error(name + ": setting \"" + key + "\" must be an http or https address, not \"" + v + "\"");
    while (kind == Kind::Host && !v.empty() && v.back() == '/') v.pop_back();
    // Hosts leave without a trailing slash because the address builders in Settings append paths
    // that begin with one.
    return v;
  };
  Settings s;
  s.serviceHost = text("serviceHost", Kind::Host);
  s.webHost = text("webHost", Kind::Host);
  s.videoHost = text("videoHost", Kind::Host);
  s.videoId = text("videoId", Kind::Text);
  s.featuredGameUrl = text("featuredGameUrl", Kind::Address);
  s.storeId = text("storeId", Kind::Text);
  // Optional: absent leaves the empty string, but a malformed address still throws.
  if (j.contains("ratingsPageUrl")) s.ratingsPageUrl = text("ratingsPageUrl", Kind::Address);
  auto time = [&](const char* key, double& into) {
    if (!j.contains(key)) return;
    const nlohmann::json& t = j[key];
    constexpr double kLongest = 120000;
    // Both ends are allowed: 1 and 120000 pass, 0 and 120001 throw.
    if (!t.is_number() || !(t.get<double>() >= 1 && t.get<double>() <= kLongest))
      throw std::runtime_error(name + ": setting \"" + key + "\" must be a time from 1 to " +
                               std::to_string(static_cast<int>(kLongest)) + " ms");
    into = t.get<double>();
  };
  time("probeTimeoutMs", s.probeTimeoutMs);
  time("catalogueTimeoutMs", s.catalogueTimeoutMs);
  return s;
}

}  // namespace shell
