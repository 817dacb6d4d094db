// Buffered output of database text, and the escaping of quoted texts.
#include "dbwriter/db_output.h"

#include <cstring>

namespace gvl2db {
namespace {

constexpr size_t kBlockBytes = 1 << 20;

}  // namespace

char* reserve_output(DbOutput& out, size_t bytes) {
  if (out.capacity - out.size < bytes && out.file != nullptr) flush_output(out);
  if (out.capacity - out.size < bytes) {
    size_t capacity = out.capacity == 0 ? kBlockBytes : out.capacity;
    while (capacity - out.size < bytes) capacity *= 2;
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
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

namespace {

// 1 for the bytes that are written escaped (the zero byte too, which ends
// the text).
struct EscapeTable {
  unsigned char of[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) of[c] = 1;
    of[0x7f] = 1;
    of[static_cast<unsigned char>('"')] = 1;
    of[static_cast<unsigned char>('\\')] = 1;
  }
};
constexpr EscapeTable kEscape;

}  // namespace

char* put_quoted_text(char* p, const char* text) {
  static const char kHex[] = "0123456789abcdef";
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text);; ++s) {
    unsigned char c = *s;
    if (!kEscape.of[c]) {
      *p++ = static_cast<char>(c);
      continue;
    }
    if (c == 0) break;
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = static_cast<char>(c);
    } else {
      p[0] = '\\';
      p[1] = 'x';
      p[2] = kHex[c >> 4];
      p[3] = kHex[c & 15];
      p += 4;
    }
  }
  return p;
}

}  // namespace gvl2db
