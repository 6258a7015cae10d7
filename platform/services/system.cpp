#include "system.h"

#include <cctype>

namespace rt {

namespace {

bool isHostLabelChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// A DNS name (labels of letters, digits and '-', not starting or ending with
// '-') or a bracketed IPv6 address.
bool isHost(std::string_view h) {
  if (h.empty()) return false;
  if (h.front() == '[') {
    if (h.size() < 3 || h.back() != ']') return false;
    for (char c : h.substr(1, h.size() - 2))
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    return true;
  }
  size_t start = 0;
  while (start <= h.size()) {
    size_t dot = h.find('.', start);
    std::string_view label = h.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!isHostLabelChar(c)) return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return true;
}

bool isPort(std::string_view p) {
  if (p.empty() || p.size() > 5) return false;
  unsigned v = 0;
  for (char c : p) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  return v >= 1 && v <= 65535;
}

}  // namespace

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
  // Nothing may hide in control characters, spaces or bytes outside ASCII, and a
  // backslash, which browsers read as '/', could move where the host ends.
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x21 || u >= 0x7F || c == '\\') return false;
  }
  std::string_view authority = url.substr(rest);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // user@host shows one site's name and opens another's.
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    if (!isPort(authority.substr(colon + 1))) return false;
    host = authority.substr(0, colon);
  }
  return isHost(host);
}

}  // namespace rt
