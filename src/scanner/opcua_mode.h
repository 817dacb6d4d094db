// What the scan does differently for EPICS's OPC UA device support
// (--device opcua): the record type and its fields from the declared type
// read whole, DTYP OPCUA, PINI left off, and the records that device support
// cannot serve refused.
#pragma once

#include "dbwriter/db_writer.h"
#include "scanner/scan_state.h"

namespace gvl2db {

inline bool opcua_mode(const ScannerState& s) {
  return s.options != nullptr && s.options->device == Device::kOpcua;
}

// At a complete declaration's ";", after its fresh template: maps the
// declared type and sets DTYP and the fields the record type needs (EGU of
// TIME and LTIME, SIZV, NELM, FTVL) on the template, where the OPC
// properties and record attribute comments after it may change them.
void start_opcua_template(ScannerState& s);

// A fresh instance of the template: the mapped record type in TYPE (empty
// when the type is refused), READONLY 1 for a type only inputs hold.
void prepare_opcua_instance(ScannerState& s, FieldTable& instance);

// Just before a record is written: a write-only variable, or a type left
// unmapped (TYPE still empty: no record attribute comment set one), is
// refused with an error. Gives true when it was.
bool opcua_refuses(ScannerState& s, const FieldTable& instance);

}  // namespace gvl2db
