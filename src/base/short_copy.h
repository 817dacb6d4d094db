// Copies of a few dozen bytes, done in registers.
//
// The texts copied per piece and per field are short and of varying length.
// For a memcpy of such a length the compiler may emit a string move
// instruction whose start-up costs more than the copy; these overlapping
// word moves read and write exactly the n bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gvl2db {

inline void copy_short(char* to, const char* from, size_t n) {
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 < n; i += 8) {
      uint64_t w;
      std::memcpy(&w, from + i, 8);
      std::memcpy(to + i, &w, 8);
    }
    uint64_t last;  // the final 8 bytes, overlapping the last word moved
    std::memcpy(&last, from + n - 8, 8);
    std::memcpy(to + n - 8, &last, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace gvl2db
