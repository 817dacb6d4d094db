// The EPICS checks: what EPICS base's loader would refuse or quietly do
// differently in a record that gvl2db writes, judged against the record
// definitions (the embedded ones or a --dbd file). They only tell: each
// finding is one "WARNING: " line, and the record is written as it is.
//
// For each field written (by name, with its value): a field the record type
// lacks or that a database cannot set; a string longer than its field
// holds; a menu value that is neither a choice nor an index EPICS takes; a
// number EPICS would not read for the field's type. Empty values, and values
// that hold a macro reference ($(P), ${P=x}), are taken as EPICS takes them:
// the empty value always, a reference after the loader has expanded it.
// Link fields, DBF_DEVICE and DBF_ENUM values are left alone. For the record
// as a whole: a record type the definitions lack, an IEC type without an
// EPICS counterpart written with the record type gvl2db's mapping gave it,
// a channel name written again with the same record type, and, when asked,
// a DTYP that no device statement gives the record type.
#pragma once

#include "records/dbd_reader.h"

namespace gvl2db {

struct EpicsField {
  const char* name;
  const char* value;
};

struct EpicsRecord {
  const char* type;     // the record type written
  const char* channel;  // the channel name written
  const char* variable;
  const char* iec_type;         // the declared IEC type as written, or nullptr
  const char* iec_mapped_type;  // the record type the mapping gives the declaration, or nullptr
  const EpicsField* fields;
  int field_count;
  bool repeated;  // a record of this name and type was written before
};

struct EpicsChecks {
  const DbdDefinitions* definitions = nullptr;
  int warnings = 0;      // WARNING lines printed so far
  bool devices = false;  // the DTYP written must be a device of the record type (OPC UA)
};

// Runs every check on one record; gives the number of warnings it printed.
int check_epics_record(EpicsChecks& checks, const EpicsRecord& record);

// Whether EPICS base 7.0's loader takes `text` for a field of numeric type
// `type` (integers and floating point; other types give true).
bool epics_takes_number(DbfType type, const char* text);

// Whether it takes `text` for a field of menu `menu`: one of its choices,
// letter for letter, or an index it accepts.
bool epics_takes_menu_value(const DbdMenu& menu, const char* text);

}  // namespace gvl2db
