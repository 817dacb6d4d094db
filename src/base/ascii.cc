// Saturating integer reading for property numbers, access rights and _DEFTSE.
#include "base/ascii.h"

#include <climits>

#include "base/char_class.h"

namespace gvl2db {

int read_int_plain(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && has_class(text[i], kSpace)) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate in a wider type and stop growing once past the int range; the
  // remaining digits are still consumed so the value stays saturated.
  long long value = 0;
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  for (; i < text.size() && has_class(text[i], kDigit); ++i) {
    if (value <= limit) value = value * 10 + (text[i] - '0');
  }
  if (negative) {
    value = -value;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
  }
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The common case first: up to nine digits at the start, ended by a
// non-digit or the text's end, cannot leave the int range; anything else
// (white space, a sign, no digit, a longer run) goes the plain way.
int read_int(std::string_view text) {
  const size_t n = text.size() < 9 ? text.size() : 9;
  int value = 0;
  size_t i = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) break;
    value = value * 10 + static_cast<int>(digit);
  }
  if (i > 0 && (i < n || i == text.size())) return value;
  return read_int_plain(text);
}

}  // namespace gvl2db
