// Saturating integer reading for property numbers, access rights and _DEFTSE.
#include "base/ascii.h"

#include <climits>

namespace gvl2db {

int read_int(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (is_c_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Accumulate in a wider type and stop growing once past the int range; the
  // remaining digits are still consumed so the value stays saturated.
  long long value = 0;
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  for (; is_ascii_digit(*p); ++p) {
    if (value <= limit) value = value * 10 + (*p - '0');
  }
  if (negative) {
    value = -value;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
  }
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

char* format_int(char* out, long long v) {
  char digits[20];
  int n = 0;
  unsigned long long u =
      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return out;
}

}  // namespace gvl2db
