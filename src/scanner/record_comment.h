// Record attribute comments: pairs NAME:value or NAME:"quoted value" that set
// fields of the record instance, add its aliases and info tags
// (alias_info_pairs.h), or change the run-wide settings.
#pragma once

#include "scanner/scan_state.h"

namespace gvl2db {

// Handles one piece inside a record attribute comment that does not close it.
void read_record_piece(ScannerState& s);

}  // namespace gvl2db
