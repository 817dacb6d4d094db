// Buffered message lines on standard error, formatted by vsnprintf.
#include "base/messages.h"

#include <cstdarg>
#include <cstdio>

namespace gvl2db {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

std::string pending;
std::string* captured = nullptr;

}  // namespace

void report(const char* format, ...) {
  std::string& out = captured != nullptr ? *captured : pending;
  // Most lines fit the first try; a longer one (a message may quote a long
  // variable name) is formatted again into room of its own size.
  const size_t at = out.size();
  out.resize(at + 256);
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(out.data() + at, 256, format, args);
  va_end(args);
  if (n < 0) n = 0;
  if (static_cast<size_t>(n) >= 256) {
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
  }
  va_end(again);
  out.resize(at + static_cast<size_t>(n));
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
