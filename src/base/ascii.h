// ASCII character classes and the integer reading used for numbers in the input.
//
// The generator deliberately ignores the C locale: upper and lower case mean
// the letters a-z and A-Z only, and every other byte (bytes above 127
// included) passes through case conversion unchanged.
#pragma once

namespace gvl2db {

constexpr bool is_ascii_lower(char c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_ascii_alpha(char c) {
  return is_ascii_lower(c) || is_ascii_upper(c);
}
constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_ascii_alnum(char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c);
}
// The white space of the C library's isspace in the "C" locale.
constexpr bool is_c_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr char ascii_upper(char c) {
  return is_ascii_lower(c) ? static_cast<char>(c - 32) : c;
}
constexpr char ascii_lower(char c) {
  return is_ascii_upper(c) ? static_cast<char>(c + 32) : c;
}

// Reads an integer the way strtol does (leading white space, an optional
// sign, digits up to the first non-digit, 0 when there are none), but
// saturates at the int range instead of wrapping: "4294967301" must not
// become 5.
int read_int(const char* text);

// Writes v in decimal as "%d" does, with a terminating zero byte; `out` needs
// 12 bytes. Gives the end (the zero byte).
char* format_int(char* out, int v);

}  // namespace gvl2db
