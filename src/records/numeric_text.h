// Whether a field value is numerical: one number as the C library's strtod
// reads it, and nothing but white space around it.
#pragma once

#include <string_view>

namespace gvl2db {

// Whether strtod reads a number from `text` and nothing but white space
// follows it (the empty text and white space alone included).
bool is_numeric_text(std::string_view text);

// The same, by strtod alone. is_numeric_text decides the common forms
// itself (plain decimals, and texts plainly no number), which come with
// nearly every record and cost strtod a copy and a locale-aware reading,
// and must agree with this on every text.
bool is_numeric_text_plain(std::string_view text);

}  // namespace gvl2db
