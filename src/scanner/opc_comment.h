// OPC attribute comments: groups "(COMMAND : VALUE : remark)" that publish a
// variable and set its access right and numbered properties on the record
// template.
#pragma once

#include "scanner/scan_state.h"

namespace gvl2db {

// Handles one piece inside an OPC attribute comment that does not close it.
void read_opc_piece(ScannerState& s);

// Property 5, the access right `value`: READONLY and PINI of the template.
void apply_access_right(ScannerState& s, std::string_view value);

// Property `number`, 100 to 107 (EGU, DESC, HOPR, LOPR, DRVH, DRVL, ONAM,
// ZNAM), set on the template to `value`.
void set_opc_property(ScannerState& s, int number, std::string_view value, Texts texts);

}  // namespace gvl2db
