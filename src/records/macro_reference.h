// Macro references as EPICS templates write them: $(NAME), ${NAME},
// $(NAME=default) and ${NAME=default}. The loader (dbLoadRecords, msi)
// expands them before it reads a record name or a field value.
#pragma once

#include <cstddef>
#include <string_view>

namespace gvl2db {

// The length of the complete reference that starts `text`, or 0: "$(" or
// "${", one or more letters, digits or underscores, optionally "=" and a
// default text that holds no closing bracket, then the matching ")" or "}".
size_t macro_reference_length(std::string_view text);

// Whether `text` holds a complete reference anywhere.
bool holds_macro_reference(std::string_view text);

}  // namespace gvl2db
