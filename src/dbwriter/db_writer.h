// Writes one checked record instance as an EPICS database record block.
//
// The output is nothing but a sequence of such blocks:
//   record(TYPE,"NAME") {
//   <tab>field(SCAN,"I/O Intr")     or  field(SCAN,"Passive")
//   <tab>field(INP,"@SERVER.ITEM")  or  field(DOL,"@SERVER.ITEM") (OUT with out_links;
//                                   a program's variable: @SERVER.PROGRAM.ITEM)
//   <tab>field(NAME,"VALUE")        for slots 4 up to the last filled one
//   <tab>alias("OTHER:NAME")        for each alias, in the order given
//   <tab>info(NAME,"VALUE")         for each info tag (NAME in quotes when it is
//                                   one of the loader's keywords)
//   }
// For the OPC UA device support every record is scanned "I/O Intr" (an
// output takes the values the server reports back) and links through INP or
// OUT to "@SUBSCRIPTION ns=N;s=LIST.ITEM", blanks, tabs, ';', quotes and
// backslashes in the names escaped with a backslash for its link parser.
// Text inside double quotes is escaped (\" \\ \xNN) so the loader reads back
// the original bytes; the record name, aliases and info tag names are written
// as they are (their checks leave nothing to escape).
#pragma once

#include <string_view>
#include <vector>

#include "dbwriter/db_output.h"
#include "dbwriter/written_record.h"
#include "epics/epics_checks.h"
#include "fields/field_table.h"
#include "records/channel_names.h"
#include "records/record_build.h"
#include "records/record_type.h"

namespace gvl2db {

struct TypeTable;

// What a run asks of the writer beyond the records themselves.
struct WriteOptions {
  Device device = Device::kOpc;   // the device support written for
  int opcua_namespace = 4;        // the namespace index of the OPC UA node ids
  std::string_view opcua_list;    // the list name in the OPC UA node ids (at most 100 bytes)
  bool out_links = false;         // output records link through OUT, not DOL
  bool strict = false;            // --strict: the scanner's own two checks too
  EpicsChecks* checks = nullptr;  // the EPICS checks, or none
  int refused = 0;                // records check_record refused, aliases and info tags refused
  // When set, every block written is kept here as well (its place, not yet
  // its file, line and column).
  std::vector<WrittenRecord>* written = nullptr;
  // The data types the run defines, when it defines any, and whether the OPC
  // UA server makes array elements nodes of their own.
  const TypeTable* types = nullptr;
  bool opcua_array_elements = false;
  // The server name each input starts with (--opcua-subscription); null: "opc".
  std::string_view opcua_subscription;
  // Derived channel names are it and the variable name (--name-prefix); null: none.
  std::string_view name_prefix;
  // The PROGRAM whose variables are scanned, none for a global variable
  // list: the OPC item is PROGRAM.ITEM (the first 100 bytes of it).
  std::string_view program;
};

// Checks the completed instance (check_record, with what complete_record
// gave) and writes its block, its link naming the OPC server `server`. Gives whether the block was
// written. With `names`, the written channel name is remembered there; with `options`, the record
// is linked and checked as they ask, the EPICS checks naming `declaration` (the one the record was
// made from) and judging the block's fields as written. Each alias is checked (check_alias)
// against the names, the record's own and its earlier aliases included: a refused one is left out
// of the block, which is written all the same.
bool write_record(DbOutput& out, const FieldTable* instance, const BuiltRecord& built,
                  std::string_view server, ChannelNames* names, WriteOptions* options = nullptr,
                  const EpicsDeclaration& declaration = {});

}  // namespace gvl2db
