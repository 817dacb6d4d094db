// Buffered message lines on standard error, and the formatter of the
// conversions that messages.h lets a call use.
#include "base/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/ascii.h"

namespace gvl2db {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

std::string pending;
std::string* captured = nullptr;

void append_integer(std::string& out, long long v) {
  char digits[21];
  out.append(digits, static_cast<size_t>(format_int(digits, v) - digits));
}

}  // namespace

void report_checked(const char* format, ...) {
  std::string& out = captured != nullptr ? *captured : pending;
  va_list args;
  va_start(args, format);
  for (const char* f = format; *f != '\0'; ++f) {
    const char* plain = f;
    const char* percent = std::strchr(f, '%');  // formats are long, conversions few
    f = percent != nullptr ? percent : f + std::strlen(f);
    out.append(plain, static_cast<size_t>(f - plain));
    if (*f == '\0') break;
    ++f;  // the conversion after '%'
    switch (*f) {
      case 's': {
        const char* s = va_arg(args, const char*);
        out.append(s != nullptr ? s : "(null)");
        break;
      }
      case 'c':
        out.push_back(static_cast<char>(va_arg(args, int)));
        break;
      case 'd':
      case 'i':
        append_integer(out, va_arg(args, int));
        break;
      case 'l':  // %lld
        append_integer(out, va_arg(args, long long));
        f += 2;
        break;
      default:  // %%
        out.push_back('%');
        break;
    }
  }
  va_end(args);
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
