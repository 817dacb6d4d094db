// The last steps of building a record instance, before it is judged and
// written: its channel name derived from the variable name, and its record
// type turned into the member of its pair that READONLY asks for.
#pragma once

#include "fields/field_table.h"
#include "records/record_type.h"

namespace gvl2db {

// What the completion did, for the checks that judge its result.
struct BuiltRecord {
  bool name_derived = false;   // NAME was empty and comes from the variable name
  bool name_prefixed = false;  // that way: the --name-prefix and the variable name as declared
  // The naming convention was judged already, on the variable's own name (a
  // member record of a structured variable: the checks judge the full name).
  bool name_judged = false;
  // TYPE's index among the record types (record_type_index), or -1 when it
  // is none of those of the device support.
  int type = -1;
  bool type_known() const { return type >= 0; }
  // The run has record definitions, which judge the lengths of the texts
  // (record_fit.h): neither the 28 characters of the variable name nor the
  // generator's own limits of DESC and EGU apply.
  bool limits_from_definitions = false;
  // Deriving NAME saw only plain bytes (derive_channel_name): the checks
  // need not walk it again.
  bool name_plain = false;
};

// Completes the instance in place: derives NAME (slot 0) from the variable
// name (OPC, slot 3) when NAME is empty (after `name_prefix` when that is no
// null view), and directs TYPE (slot 1) as the first character of READONLY
// (slot 2) asks (direct_record_type, for the record types of `device`).
// Writes no message.
BuiltRecord complete_record(FieldTable& instance, Device device = Device::kOpc,
                            std::string_view name_prefix = {});

}  // namespace gvl2db
