// How a message shows a text taken from an input or a definition file: a
// name or value can hold control bytes (escape sequences that would rewrite
// the user's terminal) and can be megabytes long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/char_class.h"

namespace gvl2db {

// The longest part of a name or value that a message shows.
inline constexpr size_t kMostShown = 200;

// Whether the eight bytes at `p` hold a control byte (below 0x20, or 0x7f).
// Nearly every text a message shows is short and plain, and a noisy input
// shows a few hundred thousand of them: the bytes are checked eight at a
// time.
inline bool word_holds_control(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  uint64_t w;
  std::memcpy(&w, p, 8);
  const uint64_t below = (w - kOnes * 0x20) & ~w & kHigh;  // a byte below 0x20
  const uint64_t x = w ^ (kOnes * 0x7f);
  return ((below | ((x - kOnes) & ~x)) & kHigh) != 0;  // or a byte 0x7f
}

// Whether `text` holds a control byte.
inline bool holds_control(std::string_view text) {
  const size_t n = text.size();
  if (n < 8) {
    for (char c : text) {
      if (has_class(c, kControl)) return true;
    }
    return false;
  }
  for (size_t i = 0; i + 8 <= n; i += 8) {
    if (word_holds_control(text.data() + i)) return true;
  }
  return n % 8 != 0 && word_holds_control(text.data() + n - 8);  // the last bytes, overlapping
}

// Copies `text` to `to` (room for its size and 8 bytes more) in the same
// pass that checks it, and gives true, when it holds no control byte; false
// otherwise, with a part of it copied.
inline bool copy_if_plain(char* to, std::string_view text) {
  const size_t n = text.size();
  const char* from = text.data();
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) {
      if (has_class(from[i], kControl)) return false;
      to[i] = from[i];
    }
    return true;
  }
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (word_holds_control(from + i)) return false;
    std::memcpy(to + i, from + i, 8);
  }
  if (i == n) return true;
  if (word_holds_control(from + n - 8)) return false;  // the last bytes, overlapping
  std::memcpy(to + n - 8, from + n - 8, 8);
  return true;
}

// append_shown for a text that holds a control byte or is too long.
void append_escaped(std::string& out, std::string_view text, size_t most);

// Appends `text` with each control byte (below 0x20, and 0x7f) written as
// \x and two lower-case hex digits; a text longer than `most` bytes is cut
// to its first `most`, followed by "...".
inline void append_shown(std::string& out, std::string_view text, size_t most = kMostShown) {
  if (text.size() <= most && !holds_control(text)) {
    out.append(text);
  } else {
    append_escaped(out, text, most);
  }
}

// `text` as append_shown writes it, for a message put together before it is
// reported (an option's error, a definition file's).
inline std::string shown_text(std::string_view text, size_t most = kMostShown) {
  std::string out;
  append_shown(out, text, most);
  return out;
}

}  // namespace gvl2db
