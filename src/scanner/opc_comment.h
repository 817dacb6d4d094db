// OPC attribute comments: groups "(COMMAND : VALUE : remark)" that publish a
// variable and set its access right and numbered properties on the record
// template.
#pragma once

#include "scanner/scan_state.h"

namespace gvl2db {

// Handles one piece inside an OPC attribute comment that does not close it.
void read_opc_piece(ScannerState& s);

}  // namespace gvl2db
