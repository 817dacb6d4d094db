// OPC attribute comments: groups "(COMMAND : VALUE : remark)" that publish a
// variable and set its access right and numbered properties on the record
// template.
#pragma once

#include "scanner/reader.h"
#include "scanner/record_builder.h"

namespace gvl2db {

// Reads the pieces of an OPC attribute comment up to its closing, where the
// cursor stops (null when the text ends first); each group read up to its
// second colon goes to the builder.
void read_opc_pieces(Reader& r, RecordBuilder& b);

}  // namespace gvl2db
