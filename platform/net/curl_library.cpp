#include "curl_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <memory>
#include <mutex>
#include <thread>

#include "curl_functions.h"

namespace rt {

namespace {

// Protocol allow-lists by name (CURLOPT_PROTOCOLS_STR) came with 7.85; an
// older library would ignore them and follow a redirect anywhere.
constexpr unsigned kOldestVersion = 0x075500;

// The system's loader: a library kept loaded for the rest of the program, and
// the functions in it.
#if defined(_WIN32)
void* openLibrary(const std::string& name, std::string& why) {
  HMODULE m = LoadLibraryA(name.c_str());
  if (!m) why = "error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(m);
}
void* findFunction(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
void* openLibrary(const std::string& name, std::string& why) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    why = e ? e : "unknown reason";
  }
  return handle;
}
void* findFunction(void* library, const char* name) { return dlsym(library, name); }
#endif

}  // namespace

CurlLoad loadCurl(const std::string& name) {
  CurlLoad out;
  // Kept loaded for the rest of the program: libcurl's global state lives in it.
  std::string why;
  void* handle = openLibrary(name, why);
  if (!handle) {
    out.why = "cannot load " + name + ": " + why;
    return out;
  }
  auto library = std::make_shared<CurlLibrary>();
#define ER_CURL_LOAD(fn)                                                                    \
  library->fn = reinterpret_cast<decltype(library->fn)>(findFunction(handle, #fn));         \
  if (!library->fn) {                                                                       \
    out.why = name + " has no " #fn;                                                        \
    return out;                                                                             \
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

namespace {

struct ProgramCurl {
  std::promise<CurlLoad> promise;
  std::shared_future<CurlLoad> load = promise.get_future().share();
  std::once_flag started;
  std::thread loader;

  ~ProgramCurl() {
    if (loader.joinable()) loader.join();  // a load still going at exit ends first
  }
};

ProgramCurl& program() {
  static ProgramCurl p;
  return p;
}

}  // namespace

std::shared_future<CurlLoad> programCurl() { return program().load; }

void startProgramCurl() {
  ProgramCurl& p = program();
  std::call_once(p.started, [&p] { p.loader = std::thread([&p] { p.promise.set_value(loadCurl(kCurlLibraryName)); }); });
}

}  // namespace rt
