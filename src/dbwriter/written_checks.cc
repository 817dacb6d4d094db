// The fields of a written block as the EPICS checks take them.
#include "dbwriter/written_checks.h"

#include <string>

namespace gvl2db {

void check_written_record(WriteOptions& options, const FieldTable& record, const char* server,
                          const char* link, bool repeated) {
  const bool input = entry_value(record.entries[kSlotReadonly])[0] == '1';
  const std::string link_value =
      std::string("@") + server + "." + entry_value(record.entries[kSlotOpc]);
  EpicsField fields[kMaxFields + 2];
  int n = 0;
  fields[n++] = {"SCAN", input ? "I/O Intr" : "Passive"};
  fields[n++] = {link, link_value.c_str()};
  for (int slot = kSlotDtyp; slot < record.count; ++slot) {
    fields[n++] = {entry_name(record.entries[slot]), entry_value(record.entries[slot])};
  }
  const EpicsRecord r{entry_value(record.entries[kSlotType]),
                      entry_value(record.entries[kSlotName]),
                      options.variable,
                      options.iec_type,
                      options.iec_mapped_type,
                      fields,
                      n,
                      repeated};
  check_epics_record(*options.checks, r);
}

}  // namespace gvl2db
