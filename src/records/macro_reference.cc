// Recognising complete macro references.
#include "records/macro_reference.h"

#include "base/char_class.h"

namespace gvl2db {

size_t macro_reference_length(std::string_view text) {
  if (text.size() < 2 || text[0] != '$' || (text[1] != '(' && text[1] != '{')) return 0;
  const char close = text[1] == '(' ? ')' : '}';
  size_t i = 2;
  while (i < text.size() && has_class(text[i], kNameChar)) ++i;
  if (i == 2) return 0;
  if (i < text.size() && text[i] == '=') {
    ++i;
    while (i < text.size() && text[i] != ')' && text[i] != '}') ++i;
  }
  // The default text scan stops at the first closing bracket of either kind, so $(P=a}b) stops at
  // the } and gives 0, while $(P=X1:)ABC stops at index 7 and gives 8.
  return i < text.size() && text[i] == close ? i + 1 : 0;
}

bool holds_macro_reference(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // A failed start moves on by one character only, so $(A$(B)) still counts, through its inner
    // $(B).
    if (text[i] == '$' && macro_reference_length(text.substr(i)) != 0) return true;
  }
  return false;
}

}  // namespace gvl2db
