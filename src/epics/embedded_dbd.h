// The record definitions compiled into the program: EPICS base 7.0's
// definitions of the eighteen record types gvl2db writes and of their menus,
// the OPC device support's device lines (opc and opcRaw) for the twelve it
// serves and the OPC UA device support's (OPCUA) for all eighteen
// (epics-base-7.0.dbd beside this file, under EPICS base's license in
// EPICS-LICENSE). The build reads them with the same reader as a --dbd file
// and writes them as constant tables (dbd_tables.h), so that the program
// reads no definitions at run time.
#pragma once

#include <string_view>

#include "epics/dbd_reader.h"
#include "epics/field_rules.h"

namespace gvl2db {

// The definitions of epics-base-7.0.dbd: views over the generated tables.
DbdDefinitions embedded_dbd_definitions();

// The kRuleColumns rules of record type `type` of `definitions`, when those
// are the embedded ones (made at build time by epics_field_rule), else null.
const EpicsFieldRule* embedded_field_rules(const DbdDefinitions& definitions,
                                           const DbdRecordType& type);

// The name messages give the embedded definitions.
inline constexpr const char kEmbeddedDbdName[] = "(built-in EPICS base 7.0 definitions)";

// The text of epics-base-7.0.dbd, linked into the tests only, which compare
// the tables with a read of it at run time.
std::string_view embedded_dbd_text();

}  // namespace gvl2db
