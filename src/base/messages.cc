// Buffered message lines on standard error, and the formatter of the
// conversions that messages.h lets a call use.
#include "base/messages.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace gvl2db {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

std::string pending;
std::string* captured = nullptr;

void append_integer(std::string& out, long long v) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace

void report_checked(const char* format, const MessageArg* args) {
  std::string& out = captured != nullptr ? *captured : pending;
  for (const char* f = format; *f != '\0'; ++f) {
    const char* plain = f;
    const char* percent = std::strchr(f, '%');  // formats are long, conversions few
    f = percent != nullptr ? percent : f + std::strlen(f);
    out.append(plain, static_cast<size_t>(f - plain));
    if (*f == '\0') break;
    ++f;  // the conversion after '%'
    switch (*f) {
      case 's':
        out.append(args++->text);
        break;
      case 'c':
        out.push_back(static_cast<char>(args++->number));
        break;
      case 'd':
      case 'i':
        append_integer(out, args++->number);
        break;
      case 'l':  // %lld
        append_integer(out, args++->number);
        f += 2;
        break;
      default:  // %%
        out.push_back('%');
        break;
    }
  }
  if (captured == nullptr && pending.size() >= kFlushAt) flush_messages();
}

void flush_messages() {
  if (!pending.empty()) {
    std::fwrite(pending.data(), 1, pending.size(), stderr);
    pending.clear();
  }
  std::fflush(stderr);
}

std::string* capture_messages(std::string* sink) {
  flush_messages();
  std::string* previous = captured;
  captured = sink;
  return previous;
}

}  // namespace gvl2db
