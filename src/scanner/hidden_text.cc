// Finding the end of a line comment, a string literal and a pragma.
#include "scanner/hidden_text.h"

#include <cstring>

namespace gvl2db {
namespace {

// The first line feed at or after p, or the end of the text.
const char* line_end(const char* p, const char* text_end) {
  const void* lf = std::memchr(p, '\n', static_cast<size_t>(text_end - p));
  return lf != nullptr ? static_cast<const char*>(lf) : text_end;
}

// Past the quote that closes the one opened just before p, over line ends;
// null when none does.
const char* past_closing_quote(const char* p, const char* text_end, char quote) {
  while (p != text_end) {
    if (*p == quote) return p + 1;
    p += *p == '$' && text_end - p >= 2 ? 2 : 1;
  }
  return nullptr;
}

}  // namespace

const char* line_comment_end(const char* p, const char* text_end) {
  return line_end(p, text_end);
}

const char* literal_end(const char* p, const char* text_end) {
  const char quote = *p++;
  while (p != text_end && *p != '\n') {
    if (*p == quote) return p + 1;
    p += *p == '$' && text_end - p >= 2 && p[1] != '\n' ? 2 : 1;
  }
  return p;
}

const char* pragma_end(const char* p, const char* text_end, UnclosedQuotes& unclosed) {
  for (++p; p != text_end; ++p) {
    if (*p == '}') return p + 1;
    if (*p == '\n') return p;
    if (*p != '\'' && *p != '"') continue;
    const char*& from = *p == '\'' ? unclosed.single_from : unclosed.double_from;
    const bool known = from != nullptr && p + 1 >= from;
    const char* past = known ? nullptr : past_closing_quote(p + 1, text_end, *p);
    if (past == nullptr) {
      if (!known) from = p + 1;
      return line_end(p, text_end);
    }
    p = past - 1;
  }
  return text_end;
}

const char* hidden_text_end(const char* p, const char* text_end, UnclosedQuotes& unclosed) {
  if (*p == '{') return pragma_end(p, text_end, unclosed);
  if (*p == '/') return line_comment_end(p, text_end);
  return literal_end(p, text_end);
}

}  // namespace gvl2db
