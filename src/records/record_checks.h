// check_record: decides whether a completed record instance
// (record_build.h) may be written.
#pragma once

#include "fields/field_table.h"
#include "records/channel_names.h"
#include "records/record_build.h"
#include "records/record_type.h"

namespace gvl2db {

// Judges the instance, as complete_record left it (`built`), in this order:
// the channel name (the naming convention, then what EPICS can create), the
// record type, DTYP, the lengths of DESC and EGU (unless the run's record
// definitions judge them), a name already written with another record type;
// then the numeric warnings. Gives whether it may
// be written. `names` may be null (no check against the names written).
// `device` decides the DTYP taken: opc or opcRaw for the OPC device
// support, OPCUA for the OPC UA one.
bool check_record(const FieldTable* instance, const BuiltRecord& built, const ChannelNames* names,
                  Device device = Device::kOpc);

}  // namespace gvl2db
