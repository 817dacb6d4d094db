// The .dbd reader on bytes in memory, and the property shared by its fuzzer
// and the regression tests: a refusal is one "ERROR: " line without a raw
// control byte (nor any byte outside printable ASCII); a second read of the
// same bytes gives the same definitions (or the same refusal); and includes
// cost one read from the disk per file, however they fan out. Includes
// resolve in a folder of a few definition files that include one another,
// each of them more than once.
#pragma once

#include <string>

#include "epics/dbd_reader.h"

namespace gvl2db {

// "" when `a` and `b` hold the same definitions (the files read, the menus
// with their choices and index, the record types with their fields and
// devices, the index of the record types), else the first difference.
std::string definitions_difference(const DbdDefinitions& a, const DbdDefinitions& b);

// The names of the files in that folder, which an input may include.
inline constexpr const char* kDbdCheckFiles[] = {"a.dbd", "b.dbd", "c.dbd", "d.dbd", "e.dbd"};

// Reads `bytes` as a .dbd file of that folder; gives "" when the property
// holds, else what broke.
std::string read_dbd_and_check(const std::string& bytes);

}  // namespace gvl2db
