#include "system.h"

#include <cctype>

namespace rt {

bool isWebAddress(std::string_view url) {
  auto starts = [&](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  size_t rest;
  if (starts("https://")) rest = 8;
  else if (starts("http://")) rest = 7;
  else return false;
  // A host must follow, and nothing may hide in control characters or spaces.
  if (url.size() <= rest || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x21 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace rt
