// The fields of a written block as the EPICS checks take them: zero-ended
// copies, made only in a run that asks for the checks.
#include "dbwriter/written_checks.h"

#include <string>
#include <vector>

namespace gvl2db {

void check_written_record(WriteOptions& options, const FieldTable& record, std::string_view server,
                          std::string_view link, bool repeated) {
  const bool input = record.fields[kSlotReadonly].value.starts_with('1');
  std::vector<std::string> texts;
  texts.reserve(2 * static_cast<size_t>(record.count) + 8);
  auto kept = [&texts](std::string_view text) { return texts.emplace_back(text).c_str(); };
  std::vector<EpicsField> fields;
  fields.push_back({"SCAN", input ? "I/O Intr" : "Passive"});
  const std::string link_value =
      std::string("@").append(server).append(".").append(record.fields[kSlotOpc].value);
  fields.push_back({kept(link), link_value.c_str()});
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
