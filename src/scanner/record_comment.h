// Record attribute comments: pairs NAME:value or NAME:"quoted value" that set
// fields of the record instance, add its aliases and info tags
// (alias_info_pairs.h), or change the run-wide settings.
#pragma once

#include "scanner/reader.h"
#include "scanner/record_builder.h"

namespace gvl2db {

// Reads the pieces of a record attribute comment up to its closing, where
// the cursor stops (null when the text ends first); each pair read goes to
// the builder.
void read_record_pieces(Reader& r, RecordBuilder& b);

}  // namespace gvl2db
