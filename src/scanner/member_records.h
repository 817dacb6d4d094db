// The records of a published variable of a structured type (a structure,
// union or function block the run defines, or an array of them): one per
// member, as the member walk (types/member_walk.h) meets them.
//
// Each member record starts as the variable's record instance (its OPC
// properties, its record attribute comment's fields, TSE and info tags),
// then takes
// - NAME: the variable's channel name (derived, or the comment's NAME) and
//   the walk's name suffix (":FPRESSURE", ":03:BOPEN"); the variable's own
//   name is judged by the naming convention as a scalar's is, the full name
//   by the channel name checks (60 characters, unique in the run);
// - the item: the variable's name and the walk's item suffix
//   (K1VAC_Gauge.fPressure, aValves[3].bOpen), which the link names;
// - TYPE from the member's type by the run's mapping, LOPR/HOPR (and on
//   outputs DRVL/DRVH) from a subrange;
// - what the member declarations from the variable's type down carry: the
//   access and description attributes, the OPC properties and the record
//   attribute comment fields (a NAME there names the member's part).
//
// The scan of a list reaches these only in a run that defines types: they
// are kept out of its loop (cold), which runs as fast as without them.
#pragma once

#include <string_view>

#include "scanner/record_state.h"
#include "scanner/scan_run.h"

namespace gvl2db {

// At a complete declaration, in a run whose inputs define types: whether the
// declared type is structured (kept for its records); an alias of a scalar
// type stands for that type.
[[gnu::cold]] void note_typed_declaration(RecordState& b, ScanRun& run);

// The default mode: a variable of an array of scalars, `type` its whole type
// text from ARRAY, gets one record per element as an array of structures
// does, at most kMostArrayElementRecords of them (more: an error, and none).
inline constexpr int kMostArrayElementRecords = 1000;
[[gnu::cold]] void note_scalar_array(RecordState& b, ScanRun& run, std::string_view type);

// DRVL and DRVH of an output record, from a subrange's bounds.
[[gnu::cold]] void set_drive_limits(FieldTable& record, long long low, long long high);

// Writes the member records of the structured variable from its instance,
// as one record of it would be written.
[[gnu::cold]] void write_member_records(RecordState& b, ScanRun& run);

// A pair of the structured variable's record attribute comment that it
// refuses (TYPE: its members' types give the record types), with an error.
[[gnu::cold]] bool refuses_member_pair(RecordState& b, std::string_view name,
                                       std::string_view value, const char* place);

}  // namespace gvl2db
