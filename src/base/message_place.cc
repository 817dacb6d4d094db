// Counting line feeds between places, forward and back.
#include "base/message_place.h"

#include <algorithm>
#include <cstring>

namespace gvl2db {

void begin_places(InputPlaces& places, std::string_view text, std::string_view name) {
  places.name.assign(name);
  places.start = text.data();
  places.end = text.data() + text.size();
  // Editors hide the byte order mark: columns of the first line start after it.
  places.first_line = text.starts_with("\xef\xbb\xbf") ? places.start + 3 : places.start;
  places.at = places.first_line;
  places.line = 1;
  places.line_start = places.first_line;
}

bool find_place(InputPlaces& p, const char* at, LineColumn& found) {
  if (p.start == nullptr || at < p.start || at > p.end) return false;
  if (at >= p.at) {
    for (const char* q = p.at; q < at;) {
      const void* feed = std::memchr(q, '\n', static_cast<size_t>(at - q));
      if (feed == nullptr) break;
      ++p.line;
      q = static_cast<const char*>(feed) + 1;
      p.line_start = q;
    }
  } else {
    p.line -= std::count(at, p.at, '\n');
    if (at < p.line_start) {
      // Back over a line feed: the line starts after the one before `at`.
      const char* q = at;
      while (q > p.first_line && q[-1] != '\n') --q;
      p.line_start = q > p.first_line ? q : p.first_line;
    }
  }
  p.at = at;
  found.line = p.line;
  found.column = at > p.line_start ? at - p.line_start + 1 : 1;
  return true;
}

}  // namespace gvl2db
