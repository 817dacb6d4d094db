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

}  // namespace gvl2db
