// Line and column of a place in an input text, found only when a message
// that points there is written.
//
// A place is a pointer to a byte of the input text, which is never edited
// while it is scanned. The line is found by counting the line feeds between
// the place asked for and the last one found (forward or back), as a
// compiler does, so a run that writes no such message counts nothing, and
// one that writes many counts each line feed about once.
#pragma once

#include <string>
#include <string_view>

namespace gvl2db {

struct LineColumn {
  long long line = 0;    // from 1
  long long column = 0;  // the byte column, from 1
};

struct InputPlaces {
  std::string name;  // the input as messages name it
  const char* start = nullptr;
  const char* end = nullptr;
  const char* first_line = nullptr;  // after a UTF-8 byte order mark
  // The last place found.
  const char* at = nullptr;
  long long line = 1;
  const char* line_start = nullptr;
};

// The input whose places later messages point at: `text` (a slice of the
// whole input, which outlives the messages about it), called `name`.
void begin_places(InputPlaces& places, std::string_view text, std::string_view name);

// The line and column of `at`, when it lies within the input (its end
// included); false otherwise.
bool find_place(InputPlaces& places, const char* at, LineColumn& found);

// The line feeds in [from, to): the one line counter of the program. With
// `after_last`, the byte after the last of them (or null when there is
// none).
long long count_line_feeds(const char* from, const char* to, const char** after_last = nullptr);

}  // namespace gvl2db
