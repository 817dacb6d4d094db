// Finding the first zero byte and counting the lines before it.
#include "driver/zero_byte.h"

#include <algorithm>
#include <cstring>

namespace gvl2db {

ZeroByte find_zero_byte(const char* text, size_t length) {
  ZeroByte z;
  const void* at = length != 0 ? std::memchr(text, '\0', length) : nullptr;
  if (at == nullptr) return z;
  const char* zero = static_cast<const char*>(at);
  z.found = true;
  z.offset = zero - text;
  z.line = 1 + static_cast<int>(std::count(text, zero, '\n'));
  return z;
}

}  // namespace gvl2db
