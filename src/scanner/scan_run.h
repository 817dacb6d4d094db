// The run a scan belongs to, the same for every record of it: its settings
// (changed by setting pairs), the output, the channel names written so far,
// the options, the record definitions, the data types and the count of
// records written; and what completing and fitting each record asks of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/bounded_text.h"
#include "dbwriter/db_output.h"
#include "epics/dbd_reader.h"
#include "epics/record_fit.h"
#include "fields/field_table.h"
#include "records/channel_names.h"
#include "scanner/settings.h"
#include "types/type_table.h"

namespace gvl2db {

struct WriteOptions;

// settings.default_tse as the instances' TSE holds it, and the number it was
// written for.
struct TseText {
  int number = -2;
  uint8_t length = 2;
  char text[12] = "-2";  // the longest int and its sign
};

struct ScanRun {
  bool opcua = false;  // the run writes for the OPC UA device support (opcua_mode.h)
  GeneratorSettings settings;
  TseText tse;
  DbOutput* output = nullptr;
  ChannelNames* channel_names = nullptr;  // the names written so far in the run
  WriteOptions* options = nullptr;        // none in a run without options
  // The record definitions that decide which fields a record type has: the
  // run's, or the embedded ones in a run without.
  const DbdDefinitions* definitions = nullptr;
  std::unique_ptr<RecordFitCache> fit_cache;  // made at the first record fitted
  const TypeTable* types = nullptr;  // the data types the run defines; none: it defines none
  int records_written = 0;
  // A pending record without a record attribute comment is written from its
  // template itself where it can be (record_builder.cc); false: always from
  // an instance copied from it, the plain way, which tests compare it with.
  bool write_in_place = true;
};

// The run's --name-prefix (a null view: none), and whether the run judges
// texts by record definitions (--strict, --dbd) instead of the generator's
// own limits: what completing and fitting each record, a variable's or a
// member's, asks of the run.
std::string_view run_name_prefix(const ScanRun& run);
bool run_limits_from_definitions(const ScanRun& run);

// A completed record of type index `type` fitted to that type's definition
// (the run's, or EPICS 7's): a field an OPC property set that the type lacks
// left out, with its warning naming `variable` (the variable, or a member
// as VARIABLE.member), and (`cut_texts`, a run with definitions) its texts
// cut to their fields.
void fit_instance(ScanRun& run, FieldTable& t, int type, bool cut_texts, std::string_view variable);

}  // namespace gvl2db
