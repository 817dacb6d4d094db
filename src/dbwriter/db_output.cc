// Buffered, escaping output of database text.
#include "dbwriter/db_output.h"

namespace gvl2db {
namespace {

constexpr size_t kFlushAt = 256 * 1024;

void maybe_flush(DbOutput& out) {
  if (out.file != nullptr && out.buffer.size() >= kFlushAt) flush_output(out);
}

}  // namespace

void put(DbOutput& out, std::string_view text) {
  out.buffer.append(text);
  maybe_flush(out);
}

void put(DbOutput& out, char c) {
  out.buffer.push_back(c);
}

void put_quoted_text(DbOutput& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  size_t plain = 0;  // start of the run not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7f && c != '"' && c != '\\') continue;
    out.buffer.append(text.data() + plain, i - plain);
    plain = i + 1;
    if (c == '"' || c == '\\') {
      out.buffer.push_back('\\');
      out.buffer.push_back(static_cast<char>(c));
    } else {
      const char escape[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
      out.buffer.append(escape, 4);
    }
  }
  out.buffer.append(text.data() + plain, text.size() - plain);
  maybe_flush(out);
}

void flush_output(DbOutput& out) {
  if (out.file == nullptr || out.buffer.empty()) return;
  if (std::fwrite(out.buffer.data(), 1, out.buffer.size(), out.file) != out.buffer.size()) {
    out.failed = true;
  }
  out.buffer.clear();
}

}  // namespace gvl2db
