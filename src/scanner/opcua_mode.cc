// The OPC UA mode's steps of the scan.
#include "scanner/opcua_mode.h"

#include <charconv>

#include "base/messages.h"
#include "dbwriter/db_writer.h"

namespace gvl2db {
namespace {

const FieldNameClass kDtyp = classify_field_name("DTYP");
const FieldNameClass kEgu = classify_field_name("EGU");
const FieldNameClass kFtvl = classify_field_name("FTVL");
const FieldNameClass kReadonly = classify_field_name("READONLY");
// Fields of the long string and array records, outside the generator's
// list: set without its warning.
const FieldNameClass kSizv = {false, true, -1, "SIZV", -1};
const FieldNameClass kNelm = {false, true, -1, "NELM", -1};

void set_number(FieldTable* t, const FieldNameClass& field, uint32_t n) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, n).ptr;
  set_known_field(t, field, std::string_view(text, static_cast<size_t>(end - text)));
}

}  // namespace

void start_opcua_template(ScannerState& s) {
  s.opcua_type = map_opcua_type(s.notes.declared_type.view());
  s.write_only = false;
  FieldTable* t = s.record_template.get();
  if (t == nullptr) return;
  set_known_field(t, kDtyp, "OPCUA", Texts::kLasting);
  const OpcuaType& m = s.opcua_type;
  if (!m.egu.empty()) set_known_field(t, kEgu, m.egu, Texts::kLasting);
  if (m.sizv != 0) set_number(t, kSizv, m.sizv);
  if (m.nelm != 0) set_number(t, kNelm, m.nelm);
  if (!m.ftvl.empty()) set_known_field(t, kFtvl, m.ftvl, Texts::kLasting);
}

void prepare_opcua_instance(ScannerState& s, FieldTable& instance) {
  set_slot_value(instance, kSlotType, s.opcua_type.record, Texts::kLasting);
  if (s.opcua_type.input_only) set_known_field(&instance, kReadonly, "1", Texts::kLasting);
}

bool opcua_refuses(ScannerState& s, const FieldTable& instance) {
  if (s.write_only) {
    report(
        "ERROR: %s is write-only (OPC access right 2): EPICS's OPC UA device support cannot write "
        "a node it cannot read.\n",
        s.record_name);
  } else if (instance.fields[kSlotType].value.empty() && s.opcua_type.record.empty()) {
    report(
        "ERROR: IEC type %s of %s has no record type for OPC UA (the list does not say what it "
        "holds): give one with TYPE in a record attribute comment.\n",
        s.notes.declared_type.view(), s.record_name);
  } else {
    return false;
  }
  ++s.options->refused;
  return true;
}

}  // namespace gvl2db
