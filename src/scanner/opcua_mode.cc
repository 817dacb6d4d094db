// The OPC UA mode's steps of the scan.
#include "scanner/opcua_mode.h"

#include <charconv>
#include <string>

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "scanner/opc_group.h"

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

// Property 101 sets DESC.
constexpr int kDescProperty = 101;

void set_number(FieldTable* t, const FieldNameClass& field, uint32_t n) {
  // The largest uint32_t, 4294967295, has ten digits, so the conversion always fits. The digits
  // live in this local buffer, so they must not be passed on as kLasting.
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, n).ptr;
  set_known_field(t, field, std::string_view(text, static_cast<size_t>(end - text)));
}

// Whether any of the attributes is given.
bool given(const OpcuaAttributes& a) {
  // Tests the pointers rather than emptiness, so an attribute written with an empty value can
  // still count as given.
  return a.publish.data() != nullptr || a.access.data() != nullptr || a.described;
}

void trim_space(std::string_view& text) {
  while (!text.empty() && has_class(text.front(), kSpace)) text.remove_prefix(1);
  while (!text.empty() && has_class(text.back(), kSpace)) text.remove_suffix(1);
}

}  // namespace

void keep_opcua_attribute(RecordState& b, const PragmaAttribute& pragma) {
  OpcuaAttributes& a = b.pragmas.since_word;
  if (same_text_ignoring_case(pragma.name, "OPC.UA.DA")) {
    a.publish = pragma.written;
  } else if (same_text_ignoring_case(pragma.name, "OPC.UA.DA.ACCESS")) {
    a.access = pragma.written;
  } else if (same_text_ignoring_case(pragma.name, "OPC.UA.DA.DESCRIPTION")) {
    a.described = true;
    a.description.assign(pragma.value);
  }
}

// Counts the words since the last attributes. Attributes met since the previous word replace the
// older set as a whole and restart the count at 1; once the name is noted, later words such as the
// type's no longer count.
void note_opcua_word(RecordState& b) {
  OpcuaPragmas& p = b.pragmas;
  if (p.named) return;
  if (given(p.since_word)) {
    p.before_word = p.since_word;
    p.since_word = OpcuaAttributes{};
    p.words = 1;
  } else {
    ++p.words;
  }
}

OpcuaAttributes declaration_pragmas(const OpcuaPragmas& pragmas) {
  // Exactly one word may follow the attributes: with two, words is 2 and the declaration gets an
  // empty set.
  return pragmas.words == 1 ? pragmas.before_word : OpcuaAttributes{};
}

void note_opcua_name(RecordState& b) {
  b.pragmas.named = true;
}

bool opcua_publishes_each_name(RecordState& b) {
  OpcuaPragmas& p = b.pragmas;
  // For two names of one word each right after the attributes, both counts are 2. An extra word
  // between makes them differ, and the names are not published this way.
  if (b.notes.names.size() < 2 || p.words != b.notes.name_words ||
      p.before_word.publish.data() == nullptr) {
    return false;
  }
  p.words = 1;  // each name's declaration takes them
  return true;
}

void end_opcua_declaration(RecordState& b, const ScanRun& run) {
  const OpcuaAttributes pragmas = declaration_pragmas(b.pragmas);
  // Cleared before the early return, so that a declaration without a template cannot pass its
  // attributes on to the next. write_only must be reset before apply_access_right, which may set
  // it.
  b.pragmas = OpcuaPragmas{};
  b.write_only = false;
  b.opcua_blocked = false;
  FieldTable* t = b.record_template.get();
  if (b.stage != RecordStage::kDeclared || t == nullptr) return;
  b.opcua_type = map_opcua_type(b.notes.declared_type.view());
  set_known_field(t, kDtyp, "OPCUA", Texts::kLasting);
  set_opcua_type_fields(*t, b.opcua_type);
  // Messages about what the pragmas set point at the declaration.
  if (pragmas.access.data() != nullptr) apply_access_right(b, run, pragmas.access, b.record_place);
  if (pragmas.described) {
    set_opc_property(b, kDescProperty, pragmas.description, Texts::kCopy, b.record_place);
  }
  if (pragmas.publish.data() == nullptr) return;
  // Only the comparison uses the trimmed text: " 1 " publishes, while the warning shows the value
  // as written.
  std::string_view publish = pragmas.publish;
  trim_space(publish);
  // '2' publishes too: for a structure it changes only how its members
  // appear.
  if (publish == "1" || publish == "2") {
    b.stage = RecordStage::kPending;
  } else if (publish == "0") {
    b.opcua_blocked = true;
  } else {
    report_at(
        {.at = b.record_place, .kind = WarningKind::kOpc},
        check_warning(
            "WARNING: Unrecognized value '%s' of attribute OPC.UA.DA for %s: not published by "
            "it.\n"),
        pragmas.publish, b.record_name);
  }
}

void set_opcua_type_fields(FieldTable& t, const OpcuaType& m) {
  // An empty text or a zero means the type has no such field, and the template is left as it is.
  if (!m.egu.empty()) set_known_field(&t, kEgu, m.egu, Texts::kLasting);
  if (m.sizv != 0) set_number(&t, kSizv, m.sizv);
  if (m.nelm != 0) set_number(&t, kNelm, m.nelm);
  if (!m.ftvl.empty()) set_known_field(&t, kFtvl, m.ftvl, Texts::kLasting);
}

void prepare_opcua_instance(RecordState& b, FieldTable& instance) {
  set_slot_value(instance, kSlotType, b.opcua_type.record, Texts::kLasting);
  // Makes the record an input even where access right 3 has set READONLY to 0 on the template.
  if (b.opcua_type.input_only) set_known_field(&instance, kReadonly, "1", Texts::kLasting);
}

// Returns true after reporting the first reason that applies, so a refused variable gets one error
// here. A missing record type refuses only when neither the instance's TYPE nor the mapped type
// supplies one.
bool opcua_refuses(RecordState& b, const FieldTable& instance) {
  const MessageSource about{.at = b.record_place};
  if (b.write_only) {
    report_at(about,
              refusal("ERROR: %s is write-only (OPC access right 2): EPICS's OPC UA device support "
                      "cannot write a node it cannot read.\n"),
              b.record_name);
  } else if (b.opcua_type.over_nelm) {
    report_at(about,
              refusal("ERROR: IEC type %s of %s has more elements than NELM holds (4294967295).\n"),
              b.notes.declared_type.view(), b.record_name);
  } else if (instance.fields[kSlotType].value.empty() && b.opcua_type.record.empty()) {
    report_at(
        about,
        refusal(
            "ERROR: IEC type %s of %s has no record type for OPC UA (the list does not say what it "
            "holds): give one with TYPE in a record attribute comment.\n"),
        b.notes.declared_type.view(), b.record_name);
  } else {
    return false;
  }
  return true;
}

}  // namespace gvl2db
