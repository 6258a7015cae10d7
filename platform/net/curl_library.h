#pragma once
// libcurl, loaded on a thread of its own rather than with the program: with
// TLS, SSH, LDAP, Kerberos and the rest it brings some 25 libraries, whose
// loading would otherwise come before the game's main and hold up the window.
// Requests wait for it (CurlHttp); without it they fail, each saying why.

#include <future>
#include <memory>
#include <string>

namespace rt {

struct CurlLibrary;  // its functions: curl_functions.h

// What loading gave: the library, set up (curl_global_init) and kept for the
// rest of the program, or null and the reason.
struct CurlLoad {
  std::shared_ptr<const CurlLibrary> library;
  std::string why;
};

// The name the system's loader knows libcurl by.
#if defined(_WIN32)
inline constexpr const char* kCurlLibraryName = "libcurl.dll";
#elif defined(__APPLE__)
inline constexpr const char* kCurlLibraryName = "libcurl.4.dylib";
#elif defined(__ANDROID__)
inline constexpr const char* kCurlLibraryName = "libcurl.so";
#else
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";
#endif

// Loads and sets up the library of that name on this thread (a library the
// program already has is only looked up). Never throws.
CurlLoad loadCurl(const std::string& name);

// The program's libcurl, one load shared by every caller: it begins, on a
// thread of its own, at the first startProgramCurl(), which returns at once
// (a program that needs none yet, as at the window's opening, waits to call it).
std::shared_future<CurlLoad> programCurl();
void startProgramCurl();

}  // namespace rt
