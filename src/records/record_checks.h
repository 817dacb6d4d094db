// Preparing a record for the database: its EPICS record type, its channel
// name, and the checks it must pass before it is written.
#pragma once

#include "fields/field_table.h"
#include "records/channel_names.h"

namespace gvl2db {

// Writes the EPICS output record type that suits IEC type `iec_type` into
// `record_type` (at least 11 bytes; may be the same buffer as iec_type, or
// null). Gives 1 when the IEC type was recognised, 0 otherwise (then "ao"),
// and 0 with the empty text when iec_type is null.
int select_record_type(char* record_type, const char* iec_type);

// Turns TYPE (slot 1) into the input or output member of its record type pair,
// as READONLY (slot 2) asks. Gives 0, after an error, when TYPE is none of the
// twelve supported record types.
int apply_record_direction(FieldTable& instance);

// The twelve record types, numbered 0 to 11 (an output form, then its input
// form, pair by pair): the index of `type`, or -1; and the name of an index.
int record_type_index(const char* type);
const char* record_type_name(int index);

// Derives the channel name into `name` (the NAME value, 101 bytes of room)
// from the PLC variable name when `name` is empty, and checks it. Gives 0
// when the record is refused.
int derive_channel_name(char* name, const char* variable);

// 1 when `text` holds one decimal number and nothing but white space around.
int is_numeric_text(const char* text);

// What check_record found of the channel name in `names`: whether it is not
// there yet (only then does writing the record add it) and its hash.
struct ChannelLookup {
  bool is_new = false;
  uint32_t hash = 0;
};

// Completes the instance in place (channel name, record type) and checks it.
// Gives 1 when it may be written. `names` may be null (no duplicate check);
// `lookup`, when given, receives what was found of the name there.
int check_record(FieldTable* instance, const ChannelNames* names, ChannelLookup* lookup = nullptr);

}  // namespace gvl2db
