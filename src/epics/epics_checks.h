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
// A DTYP (DBF_DEVICE) that no device() line gives the record type, when the
// definitions hold device lines at all; a device address ("@...") in DOL,
// which iocInit refuses. Other link fields and DBF_ENUM values are left
// alone. For the record
// as a whole: a record type the definitions lack, an IEC type without an
// EPICS counterpart written with the record type gvl2db's mapping gave it,
// and a channel name written again with the same record type.
//
// A field the record type lacks gets a hint: the nearest name of the record
// type's fields within two edits (DSEC: "did you mean DESC?"); a menu value
// that is no choice, the menu's choices when there are at most 16. Each
// warning points at the place that set the field, else at the record's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "epics/dbd_reader.h"
#include "epics/field_rules.h"
#include "fields/field_names.h"
#include "fields/field_table.h"

namespace gvl2db {

// The declaration a record was made from, as the checks name it.
struct EpicsDeclaration {
  std::string_view variable;
  std::string_view iec_type;         // the declared IEC type as written; a null view: none
  std::string_view iec_mapped_type;  // the record type the mapping gives it; a null view: none
};

// A record as it is written: the fields are the writer's own (its table's
// and the lines it makes itself), judged in the order given.
struct EpicsRecord {
  std::string_view type;               // the record type written
  int type_index = -1;                 // its record_type_index, when known (-1: by its name)
  std::string_view channel;            // the channel name written
  std::span<const Field> lines = {};   // the lines the writer makes: SCAN and the link
  std::span<const Field> fields = {};  // the table's fields, as written after them
  bool repeated = false;               // a record of this name and type was written before
  const char* place = nullptr;         // in the input: the declaration, or none
};

// What the checks learn of a record type of the eighteen (record_type.h)
// at its first record, for every later one: its definition, the rules of
// its fields by column (field_rules.h: the embedded definitions' table, or
// each worked out from the definitions as it is first needed) and, for
// each column, the last short value that passed its checks.
inline constexpr size_t kMostPassedValue = 15;
struct EpicsColumn {
  bool known = false;  // `rule` was worked out (unused with a table)
  EpicsFieldRule rule = {};
  // The last value of at most kMostPassedValue bytes that passed the checks
  // of a menu, device or number field: the same value passes again without
  // them (the values repeat from record to record: TSE, PINI, DTYP, SCAN,
  // and judging them again would cost every record of a --strict run as much
  // again).
  uint8_t passed_length = 0;
  bool passed_known = false;
  char passed[kMostPassedValue] = {};
  std::string_view passed_value() const { return std::string_view(passed, passed_length); }
};
struct EpicsTypeFields {
  bool looked_up = false;
  const DbdRecordType* definition = nullptr;  // none: the definitions lack the record type
  const EpicsFieldRule* table = nullptr;      // the embedded definitions' rules, or none
  EpicsColumn columns[kRuleColumns];
};
inline constexpr int kEpicsRecordTypes = 18;

struct EpicsChecks {
  const DbdDefinitions* definitions = nullptr;  // not changed once a record was judged
  // By record_type_index, made at the first record judged (on the heap: a
  // run's stack is no place for them).
  std::unique_ptr<EpicsTypeFields[]> types = {};
  std::string hint = {};  // the room of a menu warning's hint
};

// Runs every check on one record; gives the number of warnings it printed.
int check_epics_record(EpicsChecks& checks, const EpicsRecord& record,
                       const EpicsDeclaration& declaration);

// The rule of the field `f` names in record type `type` of the definitions
// (a rule of no field for a type they lack), as epics_field_rule gives it:
// for a name of a column and one of the eighteen record types through what
// `checks` learnt of it (every field of every record is looked up, and
// mostly the same few), by that function for any other. Without `hint`, no
// nearest name is given.
EpicsFieldRule look_up_epics_field(EpicsChecks& checks, std::string_view type, const Field& f,
                                   bool hint = true);

// Whether EPICS base 7.0's loader takes `text` for a field of numeric type
// `type` (integers and floating point; other types give true). Only the
// first 1024 bytes of a text are read (the writer writes no longer one).
bool epics_takes_number(DbfType type, std::string_view text);

// Whether it takes `text` for a field of menu `menu`: one of its choices,
// letter for letter, or an index it accepts.
bool epics_takes_menu_value(const DbdMenu& menu, std::string_view text);

}  // namespace gvl2db
