// The texts that the scan passes over as white space outside comments, as
// TwinCAT 3 writes them:
// - a line comment: "//" up to the end of its line (the line feed is not
//   part of it);
// - a pragma: "{" up to and including the next "}"; text in single or
//   double quotes inside it ("$" escaping the byte after it) may run over
//   line ends and hides a "}"; outside such quotes a line end ends the
//   pragma, and a quote that is never closed ends it at the end of the
//   quote's line;
// - a string literal: "'" (or '"') up to and including the next one that
//   "$" does not escape, or, unclosed, up to the end of its line; "$" does
//   not escape a line feed.
// Each function is given the construct's first character and the end of
// the text, and gives the first byte after the construct.
#pragma once

#include <cstddef>

#include "base/char_class.h"

namespace gvl2db {

// What the search for a closing quote inside pragmas has learnt: from
// where on a quote of each kind is never closed (null: not known). Once a
// search from one place has run to the end of the text, every search from
// a later place would too, so each kind is searched to the end at most once
// from any place at or after it, and the scan stays linear.
struct UnclosedQuotes {
  const char* single_from = nullptr;  // '
  const char* double_from = nullptr;  // "
};

// A construct begins at `p`, within a token that ends at or before `end`:
// "{", "'", '"', or "//" (the end of the text will do for `end`, as the
// second '/' is no delimiter).
inline bool begins_hidden_text(const char* p, const char* end) {
  return has_class(*p, kHidesText) && (*p != '/' || (end - p >= 2 && p[1] == '/'));
}

const char* line_comment_end(const char* p, const char* text_end);
const char* literal_end(const char* p, const char* text_end);
const char* pragma_end(const char* p, const char* text_end, UnclosedQuotes& unclosed);

// The end of whichever of the three begins at `p` (begins_hidden_text).
const char* hidden_text_end(const char* p, const char* text_end, UnclosedQuotes& unclosed);

}  // namespace gvl2db
