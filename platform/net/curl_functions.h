#pragma once
// The libcurl functions the HTTP service calls, as a table filled from the
// library loaded at run time (curl_library.h).

// The table takes each function's address: no type-checking macros in their place.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

namespace rt {

// Each by its libcurl name.
#define ER_CURL_FUNCTIONS(X)                                                                                    \
  X(curl_version_info) X(curl_global_init) X(curl_easy_strerror) X(curl_multi_strerror) X(curl_url_strerror)  \
  X(curl_url) X(curl_url_set) X(curl_url_get) X(curl_url_cleanup) X(curl_free) X(curl_easy_init)               \
  X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_cleanup) X(curl_multi_init) X(curl_multi_add_handle)    \
  X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read) X(curl_multi_cleanup)

struct CurlLibrary {
#define ER_CURL_POINTER(name) decltype(&::name) name = nullptr;
  ER_CURL_FUNCTIONS(ER_CURL_POINTER)
#undef ER_CURL_POINTER
};

}  // namespace rt
