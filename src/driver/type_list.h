// --list-types: one line on the standard output for each type the run read,
//   NAME<TAB>KIND<TAB>FILE:LINE<TAB>RECORDS[<TAB>COMPONENTS]
// KIND being struct, union, alias, enum or function block, and RECORDS the
// number of records one published variable of the type gives; an
// enumeration adds its components and values, "Off=0 Auto=1 Fault=-1"
// (none when a value could not be read).
#pragma once

#include "types/type_table.h"

namespace gvl2db {

// Prints the list; gives the exit status (1 when the standard output
// cannot be written).
int print_type_list(const TypeTable& types);

}  // namespace gvl2db
