// Reads the input until end of file rather than trusting its reported size:
// pipes, process substitutions and /proc files report none or 0. The length
// is 64-bit throughout, so a 3 GiB file reports its true size when cut.
#include "driver/input.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace gvl2db {
namespace {

constexpr size_t kSpare = 10;  // zero byte and room behind the text
constexpr size_t kFirstChunk = 64 * 1024;

std::unique_ptr<char[]> allocate(size_t bytes) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[bytes]);
}

// The size the stream reports by seeking, or -1 where it cannot seek.
long long seek_size(std::FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0) return -1;
  return end;
}

// The true length of a stream of which `read` bytes have been read.
long long full_length(std::FILE* f, size_t read) {
  long long seek_end = seek_size(f);
  if (seek_end > static_cast<long long>(read)) return seek_end;
  // Not seekable, or its size is not known that way: count the rest.
  long long total = static_cast<long long>(read);
  char scratch[64 * 1024];
  size_t n;
  while ((n = std::fread(scratch, 1, sizeof scratch, f)) > 0) total += static_cast<long long>(n);
  return total;
}

LoadResult read_stream(std::FILE* f, LoadedInput& input) {
  // One byte beyond the cap tells a file of exactly 16 MiB from a longer one.
  const size_t limit = kMaxInputBytes + 1;
  long long hint = seek_size(f);
  size_t capacity = hint > 0 ? static_cast<size_t>(hint) + 1 : kFirstChunk;
  if (capacity > limit) capacity = limit;
  std::unique_ptr<char[]> buffer = allocate(capacity + kSpare);
  if (buffer == nullptr) return LoadResult::kNoMemory;
  size_t length = 0;
  for (;;) {
    if (length == capacity) {
      if (capacity == limit) break;
      size_t grown = capacity * 2 < limit ? capacity * 2 : limit;
      std::unique_ptr<char[]> bigger = allocate(grown + kSpare);
      if (bigger == nullptr) return LoadResult::kNoMemory;
      std::memcpy(bigger.get(), buffer.get(), length);
      buffer = std::move(bigger);
      capacity = grown;
    }
    size_t n = std::fread(buffer.get() + length, 1, capacity - length, f);
    length += n;
    if (n == 0) break;
  }
  if (std::ferror(f)) return LoadResult::kCannotRead;
  if (length > kMaxInputBytes) {
    input.truncated = true;
    input.full_length = full_length(f, length);
    length = kMaxInputBytes;
  }
  buffer[length] = '\0';
  input.text = std::move(buffer);
  input.length = length;
  return LoadResult::kOk;
}

}  // namespace

LoadResult load_input(const char* path, LoadedInput& input) {
  if (std::strcmp(path, "-") == 0) return read_stream(stdin, input);
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return LoadResult::kCannotRead;
  LoadResult result = read_stream(f, input);
  std::fclose(f);
  return result;
}

}  // namespace gvl2db
