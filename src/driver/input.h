// Loading the whole global variables text into one zero-terminated buffer.
#pragma once

#include <cstddef>
#include <memory>

namespace gvl2db {

inline constexpr size_t kMaxInputBytes = 16777216;

struct LoadedInput {
  std::unique_ptr<char[]> text;  // length bytes, a zero byte, then spare room
  size_t length = 0;             // bytes scanned
  long long full_length = 0;     // the input's true length, when truncated
  bool truncated = false;
};

enum class LoadResult { kOk, kCannotRead, kNoMemory };

// Reads `path` ("-" is the standard input) until end of file, keeping at
// most kMaxInputBytes. A file that cannot be opened or read (a directory, a
// read error) gives kCannotRead.
LoadResult load_input(const char* path, LoadedInput& input);

}  // namespace gvl2db
