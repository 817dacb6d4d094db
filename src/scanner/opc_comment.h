// OPC attribute comments: groups "(COMMAND : VALUE : remark)" that publish a
// variable and set its access right and numbered properties on the record
// template.
#pragma once

#include "scanner/reader.h"
#include "scanner/record_builder.h"

namespace gvl2db {

// Handles one piece inside an OPC attribute comment that does not close it;
// a group read up to its second colon goes to the builder.
void read_opc_piece(Reader& r, RecordBuilder& b);

}  // namespace gvl2db
