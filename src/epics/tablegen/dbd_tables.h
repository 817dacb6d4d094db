// The C++ source of constant tables that hold record definitions, written at
// build time from the embedded .dbd file (read by the same reader as a --dbd
// file): the program then reads no definitions of its own at run time.
#pragma once

#include <string>
#include <string_view>

#include "epics/dbd_reader.h"

namespace gvl2db {

// `text` as a C++ string literal: every byte that is not a letter, a digit
// or one of " _-.:" written as a three-digit octal escape.
std::string cxx_string_literal(std::string_view text);

// A source file that defines embedded_dbd_definitions() and
// embedded_field_rules() (embedded_dbd.h): `definitions`, with their
// indexes, as constant arrays of the views, and the rule of every column of
// every record type. `from`
// names the file they were read from in the source's head comment.
std::string dbd_tables_source(const DbdDefinitions& definitions, std::string_view from);

}  // namespace gvl2db
