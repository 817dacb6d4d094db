// The first zero byte of the input text, which ends the text that is
// scanned: where it stands, so that the run can say so.
#pragma once

#include <cstddef>

namespace gvl2db {

struct ZeroByte {
  bool found = false;
  long long offset = 0;  // from the first byte of the text, 0 upwards
  int line = 0;          // 1 + the line feeds before it
};

ZeroByte find_zero_byte(const char* text, size_t length);

}  // namespace gvl2db
