// Finding the first zero byte, and counting the lines before a byte.
#include "driver/zero_byte.h"

#include <cstring>

namespace gvl2db {

ZeroByte find_zero_byte(const char* text, size_t length) {
  ZeroByte z;
  const void* at = length != 0 ? std::memchr(text, '\0', length) : nullptr;
  if (at == nullptr) return z;
  const char* zero = static_cast<const char*>(at);
  z.found = true;
  z.offset = zero - text;
  z.line = line_at(text, z.offset);
  return z;
}

int line_at(const char* text, long long offset) {
  // memchr passes over a line's bytes many at a time; counting them one by
  // one took as long as the scan of an 8 MiB text.
  const char* const end = text + offset;
  int line = 1;
  for (const char* p = text; p != end; ++line) {
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (lf == nullptr) break;
    p = static_cast<const char*>(lf) + 1;
  }
  return line;
}

}  // namespace gvl2db
