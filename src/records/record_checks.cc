// check_record: the last word on a record before it is written.
#include "records/record_checks.h"

#include "base/ascii.h"
#include "base/messages.h"
#include "fields/field_names.h"
#include "records/channel_name.h"
#include "records/numeric_text.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

constexpr size_t kMaxDesc = 28;
constexpr size_t kMaxEgu = 15;

int length_of(std::string_view text) {
  return static_cast<int>(text.size());
}

const FieldNameClass kDesc = known_name("DESC");
const FieldNameClass kEgu = known_name("EGU");

// Refuses a DESC or EGU value longer than `limit`.
bool fits(FieldTable& t, const FieldNameClass& field, size_t limit, const char* format) {
  const Field* f = find_known_field(t, field);
  if (f == nullptr || f->value.size() <= limit) return true;
  const std::string_view name = t.fields[kSlotName].value;
  report(format, length_of(name), name.data(), length_of(f->value), f->value.data(),
         static_cast<int>(f->value.size() - limit));
  return false;
}

}  // namespace

int check_record(FieldTable* instance, const ChannelNames* names) {
  if (instance == nullptr || instance->count <= kSlotDtyp) return 0;
  FieldTable& t = *instance;
  if (!derive_channel_name(t)) return 0;
  if (!check_channel_name(t)) return 0;
  if (!apply_record_direction(t)) return 0;
  const std::string_view name = t.fields[kSlotName].value;
  const std::string_view dtyp = t.fields[kSlotDtyp].value;
  if (!same_text(dtyp, "opc") && !same_text(dtyp, "opcRaw")) {
    report("ERROR: Unknown opc access type (DTYP) %.*s in %.*s.\n", length_of(dtyp), dtyp.data(),
           length_of(name), name.data());
    return 0;
  }
  if (!fits(t, kDesc, kMaxDesc, "ERROR: EPICS record description in %.*s too long (%.*s) by %i.\n"))
    return 0;
  if (!fits(t, kEgu, kMaxEgu, "ERROR: EPICS record unit string in %.*s too long (%.*s) by %i.\n"))
    return 0;
  if (names != nullptr) {
    const std::string_view used = channel_type(*names, name);
    if (!used.empty() && !same_text(used, t.fields[kSlotType].value)) {
      report("ERROR: EPICS channel name %.*s is already used by a %.*s record.\n", length_of(name),
             name.data(), length_of(used), used.data());
      return 0;
    }
  }
  // The numeric warnings come in the order of the list, whatever the order
  // of the fields.
  const Field* numeric[kNumericFieldCount] = {};
  for (int slot = 0; slot < t.count; ++slot) {
    if (t.fields[slot].numeric >= 0) numeric[t.fields[slot].numeric] = &t.fields[slot];
  }
  for (int k = 0; k < kNumericFieldCount; ++k) {
    const Field* f = numeric[k];
    if (f != nullptr && !is_numeric_text(f->value)) {
      report("WARNING: EPICS field %.*s in %.*s should be numerical (%.*s).\n", length_of(f->name),
             f->name.data(), length_of(name), name.data(), length_of(f->value), f->value.data());
    }
  }
  return 1;
}

}  // namespace gvl2db
