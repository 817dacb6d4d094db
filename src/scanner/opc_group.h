// Applies one group of an OPC attribute comment, read up to its second
// colon, to the record template of the last complete declaration.
#pragma once

#include <string_view>

#include "base/bounded_text.h"
#include "scanner/record_state.h"
#include "scanner/scan_run.h"

namespace gvl2db {

// What a group's command names: OPC itself (the publishing, which sets
// nothing), an OPC_PR...[n] property with its number, or nothing known.
struct OpcCommand {
  enum Kind { kPublish, kProperty, kUnknown } kind;
  int number = 0;
};

// OPC in any letter case; a command beginning with OPC_PR (any case) whose
// number, read as read_int does, follows the first '[' after those six
// bytes; anything else is unknown.
OpcCommand read_opc_command(std::string_view command);

// The same by comparing texts: the plain version read_opc_command is
// tested against.
OpcCommand read_opc_command_plain(std::string_view command);

// `command` and `value` as read; `at` is the group's "(", where its messages
// point.
void apply_opc_group(RecordState& b, const ScanRun& run, const BoundedText& command,
                     const BoundedText& value, const char* at);

// Property 5, the access right `value`: READONLY and PINI of the template.
void apply_access_right(RecordState& b, const ScanRun& run, std::string_view value, const char* at);
// The template of a constant's declaration: READONLY 1 and PINI as access
// right 1 sets them, set by no group.
void set_constant_input(RecordState& b, const ScanRun& run);

// Property `number`, 100 to 107 (EGU, DESC, HOPR, LOPR, DRVH, DRVL, ONAM,
// ZNAM), set on the template to `value`.
void set_opc_property(RecordState& b, int number, std::string_view value, Texts texts,
                      const char* at);

}  // namespace gvl2db
