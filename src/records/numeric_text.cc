// The numeric test, by strtod itself on a zero-terminated copy of the value.
#include "records/numeric_text.h"

#include <cstdlib>
#include <cstring>

#include "base/char_class.h"
#include "fields/field_table.h"

namespace gvl2db {

int is_numeric_text(std::string_view text) {
  char copy[kMaxText + 1];
  text = text.substr(0, kMaxText);
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  char* end = nullptr;
  std::strtod(copy, &end);
  const char* p = end != nullptr ? end : copy;
  while (has_class(*p, kSpace)) ++p;
  return *p == '\0' ? 1 : 0;
}

}  // namespace gvl2db
