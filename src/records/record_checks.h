// check_record: completes a record instance (channel name, record type) and
// decides whether it may be written.
#pragma once

#include "fields/field_table.h"
#include "records/channel_names.h"
#include "records/record_type.h"

namespace gvl2db {

// Completes the instance in place and checks it, in this order: the channel
// name (derived, then what EPICS can create), the record type and its
// direction, DTYP, the lengths of DESC and EGU, a name already written with
// another record type; then the numeric warnings. Gives 1 when it may be
// written. `names` may be null (no check against the names written).
// `device` decides the record types (apply_record_direction) and DTYP taken:
// opc or opcRaw for the OPC device support, OPCUA for the OPC UA one.
int check_record(FieldTable* instance, const ChannelNames* names, Device device = Device::kOpc);

}  // namespace gvl2db
