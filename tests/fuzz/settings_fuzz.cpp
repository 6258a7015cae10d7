// The settings file, as a test, a demo or a damaged build hands it over. It is
// refused with its name, or every host in it is a bare http(s) host and the
// probe's time limit is a sane one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "services/system.h"
#include "shell/settings.h"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

bool bareHost(const std::string& h) {
  if (!rt::isWebAddress(h)) return false;
  std::string rest = h.substr(h.find("://") + 3);
  return !rest.empty() && rest.find_first_of("/?#@\\ ") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("er-fuzz-settings-" + std::to_string(::getpid()) + ".json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  shell::Settings s;
  try {
    s = shell::loadSettings(file);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind(file.string() + ":", 0) != 0) broken("a refusal without the file's name", e.what());
    return 0;
  }
  for (const std::string* h : {&s.serviceHost, &s.webHost, &s.videoHost})
    if (!bareHost(*h)) broken("a host with more than scheme, host and port");
  if (!rt::isWebAddress(s.featuredGameUrl)) broken("a store address that is not http(s)");
  if (!(s.probeTimeoutMs >= 1 && s.probeTimeoutMs <= 120000)) broken("a probe time limit out of range");
  if (s.probeUrl() != s.serviceHost + "/amfphp/gateway.php") broken("the probe asks another path");
  return 0;
}
