// ASCII case conversion and the integer reading used for numbers in the input.
//
// The generator deliberately ignores the C locale: upper and lower case mean
// the letters a-z and A-Z only, and every other byte (bytes above 127
// included) passes through case conversion unchanged.
#pragma once

#include <string_view>

namespace gvl2db {

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// a == b, byte by byte: the texts compared (field names, record types) are
// a few bytes long, shorter than a library call takes to start.
constexpr bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// a == b but for the case of ASCII letters.
constexpr bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// `text` begins with `prefix` but for the case of ASCII letters.
constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         same_text_ignoring_case(text.substr(0, prefix.size()), prefix);
}

// Reads an integer the way strtol does (leading white space, an optional
// sign, digits up to the first non-digit, 0 when there are none), but
// saturates at the int range instead of wrapping: "4294967301" must not
// become 5.
int read_int(std::string_view text);

// The same without the fast path for a few digits, which read_int is tested
// against.
int read_int_plain(std::string_view text);

}  // namespace gvl2db
