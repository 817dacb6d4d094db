// Counting line feeds between places, forward and back.
#include "base/message_place.h"

#include <cstring>

#include "base/byte_order_mark.h"

namespace gvl2db {

void begin_places(InputPlaces& places, std::string_view text, std::string_view name) {
  places.name.assign(name);
  places.start = text.data();
  places.end = text.data() + text.size();
  // Editors hide the byte order mark: columns of the first line start after it.
  places.first_line = places.start + utf8_mark_length(text);
  places.at = places.first_line;
  places.line = 1;
  places.line_start = places.first_line;
}

long long count_line_feeds(const char* from, const char* to, const char** after_last) {
  // memchr passes over the bytes of a line many at a time.
  long long n = 0;
  const char* last = nullptr;
  while (from < to) {
    const void* feed = std::memchr(from, '\n', static_cast<size_t>(to - from));
    if (feed == nullptr) break;
    ++n;
    from = static_cast<const char*>(feed) + 1;
    last = from;
  }
  if (after_last != nullptr) *after_last = last;
  return n;
}

bool find_place(InputPlaces& p, const char* at, LineColumn& found) {
  if (p.start == nullptr || at < p.start || at > p.end) return false;
  const char* after_last = nullptr;
  if (at == p.at) {
    // The place of the message before, as for the messages of one record.
  } else if (at > p.at) {
    p.line += count_line_feeds(p.at, at, &after_last);
    if (after_last != nullptr) p.line_start = after_last;
  } else {
    p.line -= count_line_feeds(at, p.at, &after_last);
    if (at < p.line_start) {
      // Back over a line feed: the line starts after the one before `at`.
      const void* feed =
          at > p.start ? memrchr(p.start, '\n', static_cast<size_t>(at - p.start)) : nullptr;
      const char* q = feed != nullptr ? static_cast<const char*>(feed) + 1 : p.first_line;
      p.line_start = q > p.first_line ? q : p.first_line;
    }
  }
  p.at = at;
  found.line = p.line;
  found.column = at > p.line_start ? at - p.line_start + 1 : 1;
  return true;
}

}  // namespace gvl2db
