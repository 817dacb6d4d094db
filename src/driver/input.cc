// Reads the input until end of file rather than trusting its reported size:
// pipes, process substitutions and /proc files report none or 0. The length
// is 64-bit throughout, so a 3 GiB file reports its true size when cut. A
// UTF-16 text is converted as it is read, and cut by its converted length.
// An input that is no regular file may never end (/dev/zero, `yes |`): it
// is read to at most kMaxCountedBytes, and its length is what was read.
// A regular file within the cap is mapped rather than read: its size is
// known, and the run reads its pages where the kernel keeps them.
#include "driver/input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/allocation.h"
#include "base/named_file.h"
#include "base/standard_descriptors.h"
#include "driver/utf16.h"

namespace gvl2db {
namespace {

constexpr size_t kSpare = 10;  // zero byte and room behind the text
constexpr size_t kFirstChunk = 64 * 1024;

// The size the stream reports by seeking, or -1 where it cannot seek.
long long seek_size(std::FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0) return -1;
  return end;
}

// How much of a stream is read at most: all of a regular file, and
// kMaxCountedBytes of anything else.
long long read_budget(std::FILE* f) {
  struct stat st;
  const bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  return regular ? LLONG_MAX : kMaxCountedBytes;
}

// The bytes to read next into a block of `room`, when `done` of `budget`
// are read.
size_t next_read(size_t room, long long done, long long budget) {
  return budget - done < static_cast<long long>(room) ? static_cast<size_t>(budget - done) : room;
}

// The true length of a stream of which `read` bytes have been read, as far
// as the budget goes.
long long full_length(std::FILE* f, size_t read, long long budget) {
  long long seek_end = seek_size(f);
  if (seek_end > static_cast<long long>(read)) return seek_end;
  // Not seekable, or its size is not known that way: count the rest.
  long long total = static_cast<long long>(read);
  char scratch[64 * 1024];
  size_t n;
  while (total < budget &&
         (n = std::fread(scratch, 1, next_read(sizeof scratch, total, budget), f)) > 0) {
    total += static_cast<long long>(n);
  }
  return total;
}

// Makes room for `wanted` bytes in a block that holds `length` of them.
bool grow(std::unique_ptr<char[]>& block, size_t& capacity, size_t length, size_t wanted) {
  std::unique_ptr<char[]> bigger = allocate_bytes(wanted + kSpare);
  if (bigger == nullptr) return false;
  if (length != 0) std::memcpy(bigger.get(), block.get(), length);
  block = std::move(bigger);
  capacity = wanted;
  return true;
}

// Hands over the first kMaxInputBytes of a text of `length` (kept at most
// one byte beyond the cap) and `full_length` bytes.
LoadResult keep_text(std::unique_ptr<char[]> text, size_t length, long long full_length,
                     LoadedInput& input) {
  if (length > kMaxInputBytes) {
    input.truncated = true;
    input.full_length = full_length;
    length = kMaxInputBytes;
  }
  text[length] = '\0';
  input.text = InputText(text.release());
  input.length = length;
  return LoadResult::kOk;
}

// The converted text: its first kMaxInputBytes + 1 bytes, and its length.
struct Utf8Text {
  std::unique_ptr<char[]> text;
  size_t capacity = 0;
  size_t length = 0;
  long long total = 0;
};

// Converts one chunk through `scratch` (utf8_room(kFirstChunk) bytes) and
// keeps what fits under the cap. false when memory runs out.
bool convert_chunk(Utf16Decoder& decoder, const char* chunk, size_t n, char* scratch,
                   Utf8Text& out) {
  const size_t limit = kMaxInputBytes + 1;
  size_t made = utf16_to_utf8(decoder, chunk, n, scratch);
  out.total += static_cast<long long>(made);
  size_t keep = made < limit - out.length ? made : limit - out.length;
  if (keep > out.capacity - out.length) {
    size_t wanted = out.capacity * 2 < limit ? out.capacity * 2 : limit;
    if (wanted < out.length + keep) wanted = out.length + keep;
    if (!grow(out.text, out.capacity, out.length, wanted)) return false;
  }
  if (keep != 0) std::memcpy(out.text.get() + out.length, scratch, keep);
  out.length += keep;
  return true;
}

// A text that begins with a UTF-16 byte order mark: `head`, the bytes read
// after the mark, and then the rest of the stream, converted to UTF-8
// chunk by chunk. The cap applies to the converted text.
LoadResult read_utf16(std::FILE* f, Utf16Order order, const char* head, size_t head_length,
                      long long budget, LoadedInput& input) {
  Utf16Decoder decoder = start_utf16(order);
  std::unique_ptr<char[]> raw = allocate_bytes(kFirstChunk);
  std::unique_ptr<char[]> scratch = allocate_bytes(utf8_room(kFirstChunk));
  if (raw == nullptr || scratch == nullptr) return LoadResult::kNoMemory;
  Utf8Text out;
  if (input.digest != nullptr) sha256_update(*input.digest, head - 2, head_length + 2);
  for (size_t at = 0; at < head_length && decoder.error_offset < 0; at += kFirstChunk) {
    size_t n = head_length - at < kFirstChunk ? head_length - at : kFirstChunk;
    if (!convert_chunk(decoder, head + at, n, scratch.get(), out)) return LoadResult::kNoMemory;
  }
  long long raw_total = static_cast<long long>(head_length) + 2;  // with the mark
  for (size_t n;
       decoder.error_offset < 0 && raw_total < budget &&
       (n = std::fread(raw.get(), 1, next_read(kFirstChunk, raw_total, budget), f)) > 0;) {
    raw_total += static_cast<long long>(n);
    if (input.digest != nullptr) sha256_update(*input.digest, raw.get(), n);
    if (!convert_chunk(decoder, raw.get(), n, scratch.get(), out)) return LoadResult::kNoMemory;
  }
  if (std::ferror(f)) return LoadResult::kCannotRead;
  if (!finish_utf16(decoder)) {
    input.utf16_error_offset = decoder.error_offset;
    return LoadResult::kNotUtf16;
  }
  if (out.text == nullptr && !grow(out.text, out.capacity, 0, 0)) return LoadResult::kNoMemory;
  return keep_text(std::move(out.text), out.length, out.total, input);
}

LoadResult read_stream(std::FILE* f, LoadedInput& input) {
  // One byte beyond the cap tells a file of exactly 16 MiB from a longer one.
  const size_t limit = kMaxInputBytes + 1;
  const long long budget = read_budget(f);
  long long hint = seek_size(f);
  size_t capacity = hint > 0 ? static_cast<size_t>(hint) + 1 : kFirstChunk;
  if (capacity > limit) capacity = limit;
  std::unique_ptr<char[]> buffer = allocate_bytes(capacity + kSpare);
  if (buffer == nullptr) return LoadResult::kNoMemory;
  size_t length = std::fread(buffer.get(), 1, capacity, f);
  if (Utf16Order order = utf16_order(buffer.get(), length); order != Utf16Order::kNone) {
    return read_utf16(f, order, buffer.get() + 2, length - 2, budget, input);
  }
  while (length == capacity && capacity < limit) {
    if (!grow(buffer, capacity, length, capacity * 2 < limit ? capacity * 2 : limit)) {
      return LoadResult::kNoMemory;
    }
    length += std::fread(buffer.get() + length, 1, capacity - length, f);
  }
  if (std::ferror(f)) return LoadResult::kCannotRead;
  if (input.digest != nullptr) {
    sha256_update(*input.digest, buffer.get(), length < kMaxInputBytes ? length : kMaxInputBytes);
  }
  long long full = length > kMaxInputBytes ? full_length(f, length, budget) : 0;
  return keep_text(std::move(buffer), length, full, input);
}

// A regular file of 1 to kMaxInputBytes bytes, mapped whole. false, with
// nothing read, for any other file, a text that begins with a UTF-16 byte
// order mark (it is converted as it is read) and a file that cannot be
// mapped: it is then read.
bool map_file(std::FILE* f, const char* path, LoadedInput& input) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      st.st_size > static_cast<long long>(kMaxInputBytes)) {
    return false;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  InputText text = map_input(fileno(f), size, path);
  if (text == nullptr || utf16_order(text.get(), size) != Utf16Order::kNone) return false;
  if (input.digest != nullptr) sha256_update(*input.digest, text.get(), size);
  input.text = std::move(text);
  input.length = size;
  return true;
}

}  // namespace

LoadResult load_input(const char* path, LoadedInput& input, bool named_in_file) {
  // A closed standard input was given /dev/null, which holds no input.
  if (names_closed_standard_descriptor(path, STDIN_FILENO)) return LoadResult::kCannotRead;
  if (std::strcmp(path, "-") == 0) return read_stream(stdin, input);
  std::FILE* f = nullptr;
  if (named_in_file) {
    struct stat st;
    switch (open_named_file(path, f, st)) {
      case NamedFileResult::kOk:
        break;
      case NamedFileResult::kCannotOpen:
        return LoadResult::kCannotRead;
      case NamedFileResult::kNotRegular:
        return LoadResult::kNotRegular;
    }
  } else {
    f = std::fopen(path, "r");
  }
  if (f == nullptr) return LoadResult::kCannotRead;
  LoadResult result = map_file(f, path, input) ? LoadResult::kOk : read_stream(f, input);
  std::fclose(f);
  return result;
}

}  // namespace gvl2db
