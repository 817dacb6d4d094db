// The escaping of control bytes in names and values shown by messages.
#include "base/shown_text.h"

namespace gvl2db {

void append_escaped(std::string& out, std::string_view text, size_t most) {
  static const char kHex[] = "0123456789abcdef";
  const std::string_view kept = text.substr(0, most);
  size_t plain = 0;  // the start of the bytes not yet appended
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!has_class(kept[i], kControl)) continue;
    const unsigned char c = static_cast<unsigned char>(kept[i]);
    out.append(kept, plain, i - plain);
    const char escape[] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    out.append(escape, sizeof escape);
    plain = i + 1;
  }
  out.append(kept, plain);
  if (text.size() > most) out += "...";
}

}  // namespace gvl2db
