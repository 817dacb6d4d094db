// What the scan tells the checks of a --strict or --dbd run: the IEC type of
// each declaration as written, for the EPICS checks; a published declaration
// of several names ("a, b : REAL;"), which gives a record for the last name
// only; and the two checks of --strict alone:
// - a record attribute comment that holds only settings and closes with
//   "**)" right after a published declaration: it suppresses that
//   declaration's record (a settings comment placed between variables);
// - a _DEFTSE value that is not an integer (it silently becomes 0).
// The scanner calls these only when the run has options; they do nothing
// when the run has no checks.
#pragma once

#include <string_view>

#include "scanner/declaration_words.h"
#include "scanner/record_state.h"
#include "scanner/scan_run.h"
#include "scanner/settings.h"

namespace gvl2db {

// At a complete declaration's ";": its IEC type as written, as the reader
// gathered it (declaration_words.h), goes to the options, and the names of a
// declaration of several are kept. Called only when the notes are wanted;
// the OPC UA mode maps the declared type from it, with or without the checks.
void note_declaration(RecordState& b, bool opcua, std::string_view variable, std::string_view type,
                      const DeclarationWords& words);

// When an OPC attribute comment opens, before it marks the declaration as
// published: the first one after a declaration of several names warns.
void note_opc_comment_opened(RecordState& b, const ScanRun& run);

// When a record attribute comment opens, before a pending record is
// cancelled.
void note_comment_opened(RecordState& b, const ScanRun& run);

// For every pair of a record attribute comment (its value, and where its
// name starts); `setting` says whether it was a setting, `applied` which one
// apply_setting took it for.
void note_attribute_pair(RecordState& b, const ScanRun& run, std::string_view value,
                         const char* place, bool setting, Setting applied);

// Whether the record type that the record instance has so far (its TYPE and
// READONLY) has the field `name` (any letter case) in the run's record
// definitions: its "Unusual" warning is then left out.
bool defined_field(const RecordState& b, const ScanRun& run, std::string_view name);

// When a record attribute comment closes with "**)" at `at`.
void note_suppressing_close(RecordState& b, const ScanRun& run, const char* at);

}  // namespace gvl2db
