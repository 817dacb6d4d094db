// The database output stream: a byte buffer in front of a FILE, written in
// large blocks, that remembers whether any write failed.
//
// The writer reserves room for a whole record block and fills it through a
// plain pointer. With no FILE the output stays in memory (tests and the
// fuzzer read it with output_text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/char_class.h"

namespace gvl2db {

struct DbOutput {
  std::FILE* file = nullptr;  // null: keep everything in memory
  std::unique_ptr<char[]> data;
  size_t size = 0;
  size_t capacity = 0;
  bool failed = false;         // a write to `file` failed, or memory ran out
  bool out_of_memory = false;  // the text held in memory could not grow
};

// Gives a pointer to at least `bytes` free bytes at the end of the output;
// commit_output then takes the bytes up to `end` as written. Gives null,
// with `out_of_memory` and `failed` set, when the room cannot be allocated
// (the buffer starts at 64 KiB and doubles; with a FILE, it is flushed
// first, and doubles after a flush until it holds 1 MiB).
char* reserve_output(DbOutput& out, size_t bytes);
inline void commit_output(DbOutput& out, char* end) {
  out.size = static_cast<size_t>(end - out.data.get());
}

// Everything written so far and not yet handed to the FILE.
inline std::string_view output_text(const DbOutput& out) {
  return std::string_view(out.data.get(), out.size);
}

// Copies `n` bytes from `from` to `to` (which do not overlap), as memcpy
// does: a text of at most 16 bytes, as most texts of a block are, by two
// loads and two stores of 8, 4 or 2 bytes that overlap in the middle, which
// spares a call and memcpy's choice of a copy for every short text; a
// longer one by memcpy. Always inlined: the writer copies some ten texts a
// record, and a call to it costs more than such a copy.
template <typename Word>
[[gnu::always_inline]] inline void copy_two_words(char* to, const char* from, size_t n) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}
[[gnu::always_inline]] inline void copy_short_text(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    copy_two_words<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copy_two_words<uint32_t>(to, from, n);
  } else if (n >= 2) {
    copy_two_words<uint16_t>(to, from, n);
  } else if (n == 1) {
    *to = *from;
  }
}

// Hands the buffered bytes to the FILE (no-op without one).
void flush_output(DbOutput& out);

// Copies `text` to `p` escaped for the inside of a double-quoted database
// string ('"' as \", '\' as \\, other control bytes as \xNN); at most four
// bytes per byte of text. Gives the end of what it wrote. A text of eight
// bytes or more is tested eight bytes at a time (put_quoted_words), and one
// none of whose bytes is escaped (nearly every one) copied whole; a shorter
// one is copied here until a byte must be escaped, as a call cost as much as
// the text. The `_plain` form tests and copies byte by byte, which the quick
// one must match.
char* put_quoted_text_plain(char* p, std::string_view text);
char* put_quoted_words(char* p, std::string_view text);
inline char* put_quoted_text(char* p, std::string_view text) {
  if (text.size() >= 8) return put_quoted_words(p, text);
  for (size_t i = 0; i < text.size(); ++i) {
    if (has_class(text[i], kEscaped)) return put_quoted_text_plain(p + i, text.substr(i));
    p[i] = text[i];
  }
  return p + text.size();
}

}  // namespace gvl2db
