// The fields of a written block as the EPICS checks take them: zero-ended
// copies, made only in a run that asks for the checks.
#include "dbwriter/written_checks.h"

#include <string>
#include <vector>

namespace gvl2db {

void check_written_record(WriteOptions& options, const FieldTable& record, std::string_view scan,
                          std::string_view link, std::string_view address, bool repeated) {
  std::vector<std::string> texts;
  texts.reserve(2 * static_cast<size_t>(record.count) + 8);
  auto kept = [&texts](std::string_view text) { return texts.emplace_back(text).c_str(); };
  std::vector<EpicsField> fields;
  fields.push_back({"SCAN", kept(scan)});
  fields.push_back({kept(link), kept(address)});
  for (int slot = kSlotDtyp; slot < record.count; ++slot) {
    const char* name = kept(record.fields[slot].name);
    fields.push_back({name, kept(record.fields[slot].value), record.fields[slot].place});
  }
  const std::string type(record.fields[kSlotType].value);
  const std::string channel(record.fields[kSlotName].value);
  const std::string variable(options.variable);
  const std::string iec_type(options.iec_type);
  const std::string mapped(options.iec_mapped_type);
  const EpicsRecord r{type.c_str(),
                      channel.c_str(),
                      variable.c_str(),
                      options.iec_type.data() != nullptr ? iec_type.c_str() : nullptr,
                      options.iec_mapped_type.data() != nullptr ? mapped.c_str() : nullptr,
                      fields.data(),
                      static_cast<int>(fields.size()),
                      repeated,
                      record.place};
  check_epics_record(*options.checks, r);
}

}  // namespace gvl2db
