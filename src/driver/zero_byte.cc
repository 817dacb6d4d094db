// Finding the first zero byte, and counting the lines before a byte.
#include "driver/zero_byte.h"

#include <cstring>

#include "base/message_place.h"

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
  return 1 + static_cast<int>(count_line_feeds(text, text + offset));
}

}  // namespace gvl2db
