// Writes one checked record instance as an EPICS database record block.
//
// The output is nothing but a sequence of such blocks:
//   record(TYPE,"NAME") {
//   <tab>field(SCAN,"I/O Intr")     or  field(SCAN,"Passive")
//   <tab>field(INP,"@SERVER.ITEM")  or  field(DOL,"@SERVER.ITEM")
//   <tab>field(NAME,"VALUE")        for slots 4 up to the last filled one
//   }
// Text inside double quotes is escaped (\" \\ \xNN) so the loader reads back
// the original bytes; the record name is written as it is.
#pragma once

#include "dbwriter/db_output.h"
#include "fields/field_table.h"
#include "records/channel_names.h"

namespace gvl2db {

// Checks the instance (check_record) and writes its block, its link naming
// the OPC server `server`. Gives 1 when the block was written, 0 when
// nothing was. With `names`, the written channel name is remembered there.
int write_record(DbOutput& out, FieldTable* instance, std::string_view server, ChannelNames* names);

}  // namespace gvl2db
