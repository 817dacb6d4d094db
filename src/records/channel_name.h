// Channel names: X1ABC_Rest becomes X1:ABC-REST, the naming convention
// checks, and the names EPICS cannot create.
#pragma once

#include "fields/field_table.h"

namespace gvl2db {

// Derives NAME (slot 0) from the PLC variable name (OPC, slot 3) when NAME
// is empty, and checks the name against the naming convention. Gives 0 when
// the record is refused.
int derive_channel_name(FieldTable& record);

// Refuses, each with its own error, a channel name that is empty, holds a
// character the loader refuses, or is longer than 60 characters.
int check_channel_name(const FieldTable& record);

}  // namespace gvl2db
