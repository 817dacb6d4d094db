// Record attribute comments: pairs NAME:value or NAME:"quoted value" that set
// fields of the record instance, add its aliases and info tags
// (alias_info_pairs.h), or change the run-wide settings.
#pragma once

#include "scanner/reader.h"
#include "scanner/record_builder.h"

namespace gvl2db {

// Handles one piece inside a record attribute comment that does not close
// it; a pair read goes to the builder.
void read_record_piece(Reader& r, RecordBuilder& b);

}  // namespace gvl2db
