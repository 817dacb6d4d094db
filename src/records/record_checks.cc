// check_record: the last word on a record before it is written.
#include "records/record_checks.h"

#include <algorithm>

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

const FieldNameClass kDesc = classify_field_name("DESC");
const FieldNameClass kEgu = classify_field_name("EGU");
const FieldNameClass kFtvl = classify_field_name("FTVL");

// The value of DESC or EGU when it is longer than `limit`, else none.
const Field* too_long(const FieldTable& t, const FieldNameClass& field, size_t limit) {
  const Field* f = find_known_field(t, field);
  return f != nullptr && f->value.size() > limit ? f : nullptr;
}

// NAME, TYPE, READONLY and OPC, the first slots of every table, are none
// of the numeric fields: the numeric test starts after them.
constexpr int kFirstNumericSlot = kSlotDtyp;
constexpr bool first_slots_not_numeric() {
  for (std::string_view n : kNumericFields) {
    if (n == "NAME" || n == "TYPE" || n == "READONLY" || n == "OPC") return false;
  }
  return true;
}
static_assert(first_slots_not_numeric() && kSlotName < kSlotDtyp && kSlotType < kSlotDtyp &&
              kSlotReadonly < kSlotDtyp && kSlotOpc < kSlotDtyp);

// FTVL is a number of mbbi and mbbo records, a menu of the array records.
bool numeric_here(const FieldTable& t, const Field& f) {
  if (f.numeric < 0) return false;
  const std::string_view type = t.fields[kSlotType].value;
  return f.numeric != kFtvl.numeric || (type != "waveform" && type != "aao");
}

}  // namespace

bool check_record(const FieldTable* instance, const BuiltRecord& built, const ChannelNames* names,
                  Device device) {
  if (instance == nullptr || instance->count <= kSlotDtyp) return false;
  const FieldTable& t = *instance;
  const NamingRules naming{.derived = built.name_derived,
                           .length_rule = !built.limits_from_definitions,
                           .prefixed = built.name_prefixed,
                           .name_plain = built.name_plain};
  if (!built.name_judged && !check_naming_convention(t, naming)) return false;
  if (!check_channel_name(t, built.name_plain)) return false;
  const std::string_view name = t.fields[kSlotName].value;
  if (!built.type_known()) {
    // The type as the mapping saw it: in lower case.
    report_at(about_record(t),
              refusal("ERROR: Unknown or unsupported EPICS record type %s in %s.\n"),
              t.fields[kSlotType].value, name);
    return false;
  }
  const std::string_view dtyp = t.fields[kSlotDtyp].value;
  const bool known_dtyp = device == Device::kOpcua
                              ? same_text(dtyp, "OPCUA")
                              : same_text(dtyp, "opc") || same_text(dtyp, "opcRaw");
  if (!known_dtyp) {
    report_at(about_field(t, t.fields[kSlotDtyp]),
              refusal("ERROR: Unknown opc access type (DTYP) %s in %s.\n"), dtyp, name);
    return false;
  }
  const bool own_limits = !built.limits_from_definitions;
  if (const Field* desc = own_limits ? too_long(t, kDesc, kMaxDesc) : nullptr) {
    report_at(about_field(t, *desc),
              refusal("ERROR: EPICS record description in %s too long (%s) by %i.\n"), name,
              desc->value, static_cast<int>(desc->value.size() - kMaxDesc));
    return false;
  }
  if (const Field* egu = own_limits ? too_long(t, kEgu, kMaxEgu) : nullptr) {
    report_at(about_field(t, *egu),
              refusal("ERROR: EPICS record unit string in %s too long (%s) by %i.\n"), name,
              egu->value, static_cast<int>(egu->value.size() - kMaxEgu));
    return false;
  }
  if (names != nullptr) {
    const std::string_view used = channel_type(*names, name);
    if (!used.empty() && !same_text(used, t.fields[kSlotType].value)) {
      report_at(about_record(t),
                refusal("ERROR: EPICS channel name %s is already used by a %s record.\n"), name,
                used);
      return false;
    }
  }
  // The numeric warnings come in the order of the list, whatever the order
  // of the fields.
  const Field* failing[kNumericFieldCount];
  int n = 0;
  for (int slot = kFirstNumericSlot; slot < t.count; ++slot) {
    const Field& f = t.fields[slot];
    if (numeric_here(t, f) && !is_numeric_text(f.value)) failing[n++] = &f;
  }
  if (n > 1) {
    std::sort(failing, failing + n,
              [](const Field* a, const Field* b) { return a->numeric < b->numeric; });
  }
  for (int i = 0; i < n; ++i) {
    report_at(about_field(t, *failing[i], WarningKind::kNumeric),
              "WARNING: EPICS field %s in %s should be numerical (%s).\n", failing[i]->name, name,
              failing[i]->value);
  }
  return true;
}

}  // namespace gvl2db
