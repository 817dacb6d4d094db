// What the EPICS checks need to know of one field name in one record type
// (whether the type has the field, its type, string size and menu, and the
// hint for a name it lacks), worked out from the record definitions in one
// way: at build time for the embedded definitions, whose table the checks
// then read (embedded_dbd.h), and at run time, once a field name, for a
// --dbd file.
#pragma once

#include <string_view>

#include "epics/dbd_reader.h"
#include "fields/field_names.h"
#include "fields/field_table.h"

namespace gvl2db {

struct EpicsFieldRule {
  bool exists = false;                // the record type has the field
  DbfType type = DbfType::kNoaccess;  // its type, when it exists
  int size = 0;                       // as DbdField::size
  int menu = -1;                      // as DbdField::menu
  const char* nearest = nullptr;      // for a field it lacks: nearest_field_name, or none
};

// The rule for field `name` of `type`; without `hint`, no nearest name is
// looked for.
EpicsFieldRule epics_field_rule(const DbdRecordType& type, std::string_view name, bool hint = true);

// The field names that have a rule in the tables: the listed names
// (field_names.h), by their index, and OUT, which the writer writes itself
// (SCAN, INP and DOL are listed).
inline constexpr int kRuleColumns = kListedNames + 1;
inline constexpr int kOutColumn = kListedNames;
std::string_view rule_column_name(int column);

// The column of a field (Field::listed, or OUT), or -1 for a name of none.
inline int rule_column(const Field& f) {
  if (f.listed >= 0) return f.listed < kListedNames ? f.listed : -1;
  return f.name.size() == 3 && f.name == "OUT" ? kOutColumn : -1;
}

// The name of a field of `type` (not one a database cannot set) nearest to
// `name` within two edits (a byte inserted, left out, changed, or two
// neighbours swapped), with fewer edits than `name` has bytes; the first by
// name (the definitions keep the fields sorted) on a tie; nullptr when there
// is none.
const char* nearest_field_name(const DbdRecordType& type, std::string_view name);

// The edits between two names as nearest_field_name counts them, or 3 when
// more than two.
int field_name_edits(std::string_view a, std::string_view b);

}  // namespace gvl2db
