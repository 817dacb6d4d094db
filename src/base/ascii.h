// ASCII character classes and the integer reading used for numbers in the input.
//
// The generator deliberately ignores the C locale: upper and lower case mean
// the letters a-z and A-Z only, and every other byte (bytes above 127
// included) passes through case conversion unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// a == b for zero-terminated texts, without a library call: the texts a
// record compares (record types, DTYP) are a few bytes long.
constexpr bool same_text(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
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

// Copies at most `max` bytes of `text` (none: the empty text) to `out` and
// ends the copy with a zero byte; `out` needs max + 1 bytes. Raises the
// letters to upper case when `upper`. Gives the length of the copy.
inline size_t copy_cut(char* out, const char* text, size_t max, bool upper = false) {
  size_t n = 0;
  if (text != nullptr) {
    for (; n < max && text[n] != '\0'; ++n) out[n] = upper ? ascii_upper(text[n]) : text[n];
  }
  out[n] = '\0';
  return n;
}

// Copies n bytes of `from` to `to` with the letters raised to upper case:
// eight bytes at a time, each lower-case letter found by two byte-wise
// additions whose top bits tell 'a' <= c and c > 'z' (bytes above 127 are
// masked out and pass unchanged).
inline void copy_upper(char* to, const char* from, size_t n) {
  constexpr uint64_t kHigh = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, from + i, 8);
    uint64_t low7 = x & ~kHigh;
    uint64_t from_a = low7 + 0x1f1f1f1f1f1f1f1fu;  // top bit: low7 >= 'a'
    uint64_t past_z = low7 + 0x0505050505050505u;  // top bit: low7 > 'z'
    uint64_t lower = from_a & ~past_z & ~x & kHigh;
    x ^= lower >> 2;  // 0x80 >> 2 is the case bit
    std::memcpy(to + i, &x, 8);
  }
  for (; i < n; ++i) to[i] = ascii_upper(from[i]);
}

// Writes v in decimal as "%lld" does, with a terminating zero byte; `out`
// needs 21 bytes. Gives the end (the zero byte).
char* format_int(char* out, long long v);

}  // namespace gvl2db
