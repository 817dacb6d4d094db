// Buffered output of database text, and the escaping of quoted texts.
#include "dbwriter/db_output.h"

#include <cstdint>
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

char* put_quoted_text_plain(char* p, std::string_view text) {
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

namespace {

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

// Whether a byte of `w` is below `n` (at most 128): a byte that is not
// borrows nothing and keeps its high bit clear, one above 127 has it set in
// `w`, so the test is exact.
constexpr uint64_t bytes_below(uint64_t w, uint64_t n) {
  return (w - n * kOnes) & ~w & kHighs;
}
constexpr uint64_t bytes_equal(uint64_t w, uint64_t c) {
  return bytes_below(w ^ (c * kOnes), 1);
}

// The high bit of each byte of `w` that a quoted text escapes (kEscaped: a
// control byte, '"' or '\\'), where a byte above it is one (a borrow
// may mark the byte after a marked one: only none or some counts).
constexpr uint64_t escaped_bytes(uint64_t w) {
  return bytes_below(w, 0x20) | bytes_equal(w, 0x7f) | bytes_equal(w, '"') | bytes_equal(w, '\\');
}

uint64_t load(const char* from) {
  uint64_t w;
  std::memcpy(&w, from, sizeof w);
  return w;
}

// A text of 8 to 16 bytes as two words that overlap in the middle (as
// copy_short_text copies it): tested together, and copied when clean.
bool copy_if_clean(char* to, const char* from, size_t n) {
  const uint64_t head = load(from);
  const uint64_t tail = load(from + n - 8);
  if ((escaped_bytes(head) | escaped_bytes(tail)) != 0) return false;
  std::memcpy(to, &head, 8);
  std::memcpy(to + n - 8, &tail, 8);
  return true;
}

}  // namespace

char* put_quoted_words(char* p, std::string_view text) {
  const char* from = text.data();
  size_t n = text.size();
  if (n > 16) {
    // Word by word; a word with an escaped byte, and the last few bytes, the
    // plain way.
    while (n >= 8) {
      const uint64_t w = load(from);
      if (escaped_bytes(w) != 0) {
        p = put_quoted_text_plain(p, std::string_view(from, 8));
      } else {
        std::memcpy(p, &w, 8);
        p += 8;
      }
      from += 8;
      n -= 8;
    }
    return put_quoted_text_plain(p, std::string_view(from, n));
  }
  if (n >= 8 && copy_if_clean(p, from, n)) return p + n;
  return put_quoted_text_plain(p, text);
}

}  // namespace gvl2db
