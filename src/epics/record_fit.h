// Fits a completed record instance to its record type's definition before it
// is judged and written, so that EPICS's loader takes every field written:
// a field that an OPC property set (or a pragma, with --device opcua) and
// that the record type lacks is left out of the record (a property gives the
// same field to every record type, and the loader refuses the whole
// database for one such field), and, in a run with record definitions, the
// texts of DESC, EGU, ZNAM, ONAM and ZRST to FFST are cut to what their
// field holds. Each change is one "WARNING: " line; the record is kept.
// Fields a record attribute comment set are left to the record checks.
#pragma once

#include <string_view>

#include "epics/dbd_reader.h"
#include "fields/field_table.h"

namespace gvl2db {

// Fits `t`, whose TYPE (slot 1) is the record type written and `definition`
// that type's definition, for variable `variable`; with `cut_texts` the texts
// too. Gives the number of warnings it printed.
int fit_to_definition(FieldTable& t, const DbdRecordType& definition, std::string_view variable,
                      bool cut_texts);

// What fitting learns of the record types of a scan, for every later record:
// each one's definition in `definitions` and, by listed field name
// (field_names.h), its field (looking them up for every record was a
// fourteenth of the default run on the realistic benchmark input).
inline constexpr int kFitRecordTypes = 18;  // record_type_index
struct RecordFitCache {
  const DbdDefinitions* definitions = nullptr;
  struct Type {
    bool looked_up = false;
    const DbdRecordType* definition = nullptr;  // none: the definitions lack the type
    bool field_looked_up[kListedNames] = {};
    const DbdField* field[kListedNames] = {};
  };
  Type types[kFitRecordTypes];
};

// fit_to_definition for a record of type `type` (its record_type_index),
// through `cache`; a record type the definitions lack is left as it is.
int fit_record(FieldTable& t, RecordFitCache& cache, int type, std::string_view variable,
               bool cut_texts);

// Whether `t` holds a field fit_to_definition may change, before the
// definition is looked up: one set by an OPC property, or, with
// `cut_texts`, one of the texts it cuts.
bool may_need_fitting(const FieldTable& t, bool cut_texts);

}  // namespace gvl2db
