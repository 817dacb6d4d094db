// Buffered message lines on standard error.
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
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n > 0 && static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    // A long path in a driver message: format straight into the queue.
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[at], static_cast<size_t>(n) + 1, format, again);
    out.resize(at + static_cast<size_t>(n));
  }
  va_end(again);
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
