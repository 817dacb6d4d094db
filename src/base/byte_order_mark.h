// The UTF-8 byte order mark (EF BB BF) that Windows editors and TwinCAT 3
// write at the start of a file.
#pragma once

#include <cstddef>
#include <string_view>

namespace gvl2db {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// 3 when `text` begins with the mark, else 0.
inline size_t utf8_mark_length(std::string_view text) {
  return text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
}

}  // namespace gvl2db
