// Recognising complete macro references.
#include "records/macro_reference.h"

#include "base/ascii.h"

namespace gvl2db {

size_t macro_reference_length(const char* text) {
  if (text[0] != '$' || (text[1] != '(' && text[1] != '{')) return 0;
  const char close = text[1] == '(' ? ')' : '}';
  const char* p = text + 2;
  while (is_ascii_alnum(*p) || *p == '_') ++p;
  if (p == text + 2) return 0;
  if (*p == '=') {
    ++p;
    while (*p != '\0' && *p != ')' && *p != '}') ++p;
  }
  return *p == close ? static_cast<size_t>(p + 1 - text) : 0;
}

bool holds_macro_reference(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '$' && macro_reference_length(p) != 0) return true;
  }
  return false;
}

}  // namespace gvl2db
