// Loading the whole global variables text into one zero-terminated buffer:
// a regular file is mapped (input_map.h), anything else read.
#pragma once

#include <cstddef>
#include <memory>

#include "base/sha256.h"
#include "driver/input_map.h"

namespace gvl2db {

inline constexpr size_t kMaxInputBytes = 16777216;
// An input that is no regular file is read to its end or to this many
// bytes (1 GiB past the cap), whichever comes first.
inline constexpr long long kMaxCountedBytes = static_cast<long long>(kMaxInputBytes) + (1LL << 30);

struct LoadedInput {
  InputText text;  // length bytes, a zero byte, then spare room
  size_t length = 0;             // bytes scanned
  long long full_length = 0;     // the input's true length, when truncated
  bool truncated = false;
  long long utf16_error_offset = 0;  // with kNotUtf16: the first unit not converted
  // When set before the load, fed the bytes read: the text kept, or all of a
  // UTF-16 input's bytes before conversion, its byte order mark included.
  Sha256* digest = nullptr;
};

enum class LoadResult { kOk, kCannotRead, kNoMemory, kNotUtf16, kNotRegular };

// Reads `path` ("-" is the standard input) until end of file (for an input
// that is no regular file: at most kMaxCountedBytes), keeping at most
// kMaxInputBytes; full_length is then what was read. A regular file of 1 to
// kMaxInputBytes bytes that `path` names (not "-") is mapped instead, unless
// it begins with a UTF-16 byte order mark or cannot be mapped. A text that begins with a UTF-16 byte order
// mark is converted to UTF-8 (without the mark) first, and the cap applies to what it becomes; one
// that is not valid UTF-16 gives kNotUtf16. A file that cannot be opened or read (a directory, a
// read error, "-" or /dev/stdin when the standard input was closed at the start) gives kCannotRead.
// A file `named_in_file` (a PLC project's list) is opened without blocking and must be a regular
// file, else kNotRegular.
LoadResult load_input(const char* path, LoadedInput& input, bool named_in_file = false);

}  // namespace gvl2db
