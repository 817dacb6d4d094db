// Hands a record just written to the EPICS checks: its record type, channel
// name and every field of its block, the scan and link lines included.
#pragma once

#include <string_view>

#include "dbwriter/db_writer.h"

namespace gvl2db {

// `scan` is the SCAN written, `link` the link field (INP, DOL or OUT) and
// `address` its value; `repeated` says that the channel name was written
// before with the same record type.
void check_written_record(WriteOptions& options, const FieldTable& record, std::string_view scan,
                          std::string_view link, std::string_view address, bool repeated);

}  // namespace gvl2db
