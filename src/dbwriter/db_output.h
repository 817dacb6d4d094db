// The database output stream: a byte buffer in front of a FILE, written in
// large blocks, that remembers whether any write failed.
//
// With no FILE the output stays in memory (tests and the fuzzer read it
// from `buffer`).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace gvl2db {

struct DbOutput {
  std::FILE* file = nullptr;  // null: keep everything in `buffer`
  std::string buffer;
  bool failed = false;  // a write to `file` failed
};

void put(DbOutput& out, std::string_view text);
void put(DbOutput& out, char c);

// Writes `text` escaped for the inside of a double-quoted database string:
// '"' as \", '\' as \\, other control bytes as \xNN.
void put_quoted_text(DbOutput& out, std::string_view text);

// Hands the buffered bytes to the FILE (no-op without one).
void flush_output(DbOutput& out);

}  // namespace gvl2db
