// The escaping of control bytes in names and values shown by messages.
#include "base/shown_text.h"

#include "base/hex_escape.h"

namespace gvl2db {

void append_escaped(std::string& out, std::string_view text, size_t most) {
  const std::string_view kept = text.substr(0, most);
  size_t plain = 0;  // the start of the bytes not yet appended
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!has_class(kept[i], kControl)) continue;
    const unsigned char c = static_cast<unsigned char>(kept[i]);
    out.append(kept, plain, i - plain);
    char escape[4];
    out.append(escape, static_cast<size_t>(put_hex_escape(escape, c) - escape));
    plain = i + 1;
  }
  out.append(kept, plain);
  if (text.size() > most) out += "...";
}

}  // namespace gvl2db
