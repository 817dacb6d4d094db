// Macro references as EPICS templates write them: $(NAME), ${NAME},
// $(NAME=default) and ${NAME=default}. The loader (dbLoadRecords, msi)
// expands them before it reads a record name or a field value.
#pragma once

#include <cstddef>

namespace gvl2db {

// The length of the complete reference that starts at `text`, or 0: "$(" or
// "${", one or more letters, digits or underscores, optionally "=" and a
// default text that holds no closing bracket, then the matching ")" or "}".
size_t macro_reference_length(const char* text);

// Whether `text` holds a complete reference anywhere.
bool holds_macro_reference(const char* text);

}  // namespace gvl2db
