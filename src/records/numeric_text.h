// Whether a field value is numerical: one number as the C library's strtod
// reads it, and nothing but white space around it.
#pragma once

#include <string_view>

namespace gvl2db {

// 1 when strtod reads a number from `text` and nothing but white space
// follows it (the empty text and white space alone included), else 0.
int is_numeric_text(std::string_view text);

}  // namespace gvl2db
