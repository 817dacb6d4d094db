// The numeric test: by strtod on a zero-terminated copy of the value, and a
// quicker reading of the common forms that defers to it for the rest.
#include "records/numeric_text.h"

#include <cstdlib>
#include <cstring>

#include "base/ascii.h"
#include "base/bounded_text.h"
#include "base/char_class.h"

namespace gvl2db {
namespace {

bool is_digit(const char* p, const char* end) {
  return p != end && has_class(*p, kDigit);
}

}  // namespace

bool is_numeric_text_plain(std::string_view text) {
  char copy[kMaxText + 1];
  text = text_head(text, kMaxText);
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  char* end = nullptr;
  std::strtod(copy, &end);
  const char* p = end != nullptr ? end : copy;
  while (has_class(*p, kSpace)) ++p;
  return *p == '\0';
}

bool is_numeric_text(std::string_view text) {
  text = text_head(text, kMaxText);
  const char* q = text.data();
  const char* const end = q + text.size();
  while (q != end && has_class(*q, kSpace)) ++q;
  const bool sign = q != end && (*q == '+' || *q == '-');
  if (sign) ++q;
  const char* number = q;
  while (is_digit(q, end)) ++q;
  bool digits = q != number;
  if (q != end && *q == '.') {
    const char* fraction = ++q;
    while (is_digit(q, end)) ++q;
    digits = digits || q != fraction;
  }
  if (!digits) {
    if (q == number) {
      if (q == end) return !sign;  // empty or white space only: numerical
      const char c = ascii_lower(*q);
      if (c == 'i' || c == 'n') return is_numeric_text_plain(text);  // inf, nan
    }
    return false;  // nothing strtod could read as a number
  }
  if (q != end) {
    const char c = ascii_lower(*q);
    if (c == 'e' || c == 'x') return is_numeric_text_plain(text);  // exponent, hexadecimal
  }
  while (q != end && has_class(*q, kSpace)) ++q;
  return q == end;
}

}  // namespace gvl2db
