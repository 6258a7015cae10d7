#pragma once
// UTF-8 as the text fields read and take it.
//
// Decoding never fails: each ill-formed piece (a stray continuation byte, a
// cut-off sequence, an overlong form, a surrogate, a value past U+10FFFF)
// becomes one U+FFFD, as much as forms the longest valid-looking start of a
// sequence, and decoding goes on with the next byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

inline constexpr char32_t kReplacementChar = 0xFFFD;
// Decodes the codepoint that starts at `pos` and moves `pos` past it.
char32_t nextCodepoint(std::string_view utf8, size_t& pos);
std::u32string decodeUtf8(std::string_view utf8);
// Appends the codepoint's UTF-8 form (U+FFFD for a value no text holds).
void appendUtf8(std::string& out, char32_t cp);
// How many characters the text holds.
size_t countCodepoints(std::string_view utf8);

}  // namespace rt
