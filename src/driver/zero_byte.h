// The first zero byte of the input text, which ends the text that is
// scanned: where it stands, so that the run can say so; and the line of any
// byte of the text, for the messages that name one.
#pragma once

#include <cstddef>

namespace gvl2db {

struct ZeroByte {
  bool found = false;
  long long offset = 0;  // from the first byte of the text, 0 upwards
  int line = 0;          // 1 + the line feeds before it
};

ZeroByte find_zero_byte(const char* text, size_t length);

// The line of the byte at `offset` of `text`: 1 + the line feeds before it.
int line_at(const char* text, long long offset);

}  // namespace gvl2db
