#include "curl_library.h"

#include <dlfcn.h>

#include <memory>

#include "curl_functions.h"

namespace rt {

namespace {

// Protocol allow-lists by name (CURLOPT_PROTOCOLS_STR) came with 7.85; an
// older library would ignore them and follow a redirect anywhere.
constexpr unsigned kOldestVersion = 0x075500;

}  // namespace

CurlLoad loadCurl(const std::string& name) {
  CurlLoad out;
  // Kept loaded for the rest of the program: libcurl's global state lives in it.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    out.why = "cannot load " + name + ": " + (e ? e : "unknown reason");
    return out;
  }
  auto library = std::make_shared<CurlLibrary>();
#define ER_CURL_LOAD(fn)                                                                  \
  library->fn = reinterpret_cast<decltype(library->fn)>(dlsym(handle, #fn));              \
  if (!library->fn) {                                                                     \
    out.why = name + " has no " #fn;                                                      \
    return out;                                                                           \
  }
  ER_CURL_FUNCTIONS(ER_CURL_LOAD)
#undef ER_CURL_LOAD
  const curl_version_info_data* v = library->curl_version_info(CURLVERSION_NOW);
  if (!v || v->version_num < kOldestVersion) {
    out.why = "libcurl 7.85 or newer is needed; " + name + " is " + (v && v->version ? v->version : "of unknown version");
    return out;
  }
  if (CURLcode code = library->curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    out.why = std::string("libcurl: ") + library->curl_easy_strerror(code);
    return out;
  }
  out.library = std::move(library);
  return out;
}

std::shared_future<CurlLoad> programCurl() {
  static const std::shared_future<CurlLoad> loading =
      std::async(std::launch::async, [] { return loadCurl(kCurlLibraryName); }).share();
  return loading;
}

}  // namespace rt
