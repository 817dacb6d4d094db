// Buffered output of database text, and the escaping of quoted texts.
#include "dbwriter/db_output.h"

#include <cstring>

#include "base/allocation.h"
#include "base/char_class.h"
#include "base/hex_escape.h"

namespace gvl2db {
namespace {

// The buffer starts at 64 KiB, so that a small run (and each run of the
// fuzzer) touches no more, and doubles as the text needs. With a FILE it is
// handed over whenever a block does not fit, and doubles after each hand-over
// (so empty: nothing is copied) until it holds 1 MiB.
constexpr size_t kFirstBytes = size_t{64} << 10;
constexpr size_t kBlockBytes = size_t{1} << 20;

}  // namespace

char* reserve_output(DbOutput& out, size_t bytes) {
  if (out.capacity - out.size >= bytes) return out.data.get() + out.size;
  if (out.file != nullptr) flush_output(out);
  if (out.capacity - out.size < bytes || (out.file != nullptr && out.capacity < kBlockBytes)) {
    size_t capacity = out.capacity == 0 ? kFirstBytes : out.capacity * 2;
    while (capacity - out.size < bytes) capacity *= 2;
    std::unique_ptr<char[]> grown = allocate_bytes(capacity);
    if (grown == nullptr) {
      out.failed = true;
      out.out_of_memory = true;
      return nullptr;
    }
    if (out.size != 0) std::memcpy(grown.get(), out.data.get(), out.size);
    out.data = std::move(grown);
    out.capacity = capacity;
  }
  return out.data.get() + out.size;
}

void flush_output(DbOutput& out) {
  if (out.file == nullptr || out.size == 0) return;
  if (std::fwrite(out.data.get(), 1, out.size, out.file) != out.size) out.failed = true;
  out.size = 0;
}

char* put_quoted_text(char* p, std::string_view text) {
  for (char ch : text) {
    if (!has_class(ch, kEscaped)) {
      *p++ = ch;
    } else if (ch == '"' || ch == '\\') {
      *p++ = '\\';
      *p++ = ch;
    } else {
      p = put_hex_escape(p, static_cast<unsigned char>(ch));
    }
  }
  return p;
}

}  // namespace gvl2db
