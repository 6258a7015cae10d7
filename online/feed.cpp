#include "feed.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "services/system.h"

namespace online {

namespace {

struct Category {
  std::string_view digit, element;
};
constexpr Category kCategories[] = {
    {"1", "Escape_Game"},
    {"2", "Dress_up_Game"},
    {"3", "Kissing_Game"},
    {"4", "Hidden_Objects"},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text as a number the way the feed's ids were always read: blank is 0,
// a hexadecimal 0x form, a decimal with optional sign, fraction and exponent,
// or Infinity; anything else is NaN.
double toNumber(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  if (s.empty()) return 0;
  const double nan = std::nan("");
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double v = 0;
    for (char c : s.substr(2)) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return nan;
      v = v * 16 + d;
    }
    return v;
  }
  std::string_view body = s;
  bool negative = false;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") return negative ? -INFINITY : INFINITY;
  // Digits, at most one point, and an exponent; at least one digit before it.
  size_t i = 0, digits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return nan;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    size_t j = i + 1;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < body.size() && body[j] >= '0' && body[j] <= '9') ++j, ++expDigits;
    if (expDigits == 0) return nan;
    i = j;
  }
  if (i != body.size()) return nan;
  std::string text(body);
  double v = std::strtod(text.c_str(), nullptr);  // the grammar is checked: strtod reads it all
  return negative ? -v : v;
}

// The shortest decimal text that reads back as `v`, written as such numbers
// always are: plain digits from 1e-7 up to 1e21, an exponent outside.
std::string shortest(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0) return "0";
  std::string sign = v < 0 ? "-" : "";
  v = std::fabs(v);
  // The fewest significant digits that read back as the same number.
  char buf[64];
  for (int precision = 0; precision <= 16; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string sci(buf);  // d[.ddd]e±x
  size_t e = sci.find('e');
  std::string digits = sci.substr(0, 1) + (e > 1 ? sci.substr(2, e - 2) : "");
  int exp = std::atoi(sci.c_str() + e + 1);
  int k = static_cast<int>(digits.size());
  int n = exp + 1;  // the point stands after n digits
  std::string out;
  if (k <= n && n <= 21) {
    out = digits + std::string(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out = digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out = "0." + std::string(static_cast<size_t>(-n), '0') + digits;
  } else {
    std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
    out = mantissa + "e" + (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
  }
  return sign + out;
}

}  // namespace

std::string_view categoryElement(std::string_view digit) {
  for (const auto& c : kCategories)
    if (c.digit == digit) return c.element;
  return {};
}

std::vector<GameRecord> categoryRecords(const rt::XmlElement& root, std::string_view digit) {
  std::vector<GameRecord> out;
  std::string_view element = categoryElement(digit);
  if (element.empty()) return out;
  for (const auto& category : root.children) {
    if (category.name != element) continue;
    for (const auto& data : category.children) {
      if (data.name != "data") continue;
      GameRecord r{data.childText("game_name"), data.childText("icon"), data.childText("goole_play_link"),
                   data.childText("id")};
      if (!rt::isWebAddress(r.icon) || !rt::isWebAddress(r.goole_play_link)) continue;
      out.push_back(std::move(r));
    }
  }
  return out;
}

std::string counterId(std::string_view idText) { return shortest(toNumber(idText)); }

}  // namespace online
