// The record lifecycle's transitions, and the moments at which records are
// prepared and written: from the instance of a record attribute comment, or
// from a pending record's template itself.
#include "scanner/record_builder.h"

#include <algorithm>
#include <charconv>

#include "base/ascii.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "epics/record_fit.h"
#include "records/record_build.h"
#include "records/record_type.h"
#include "scanner/alias_info_pairs.h"
#include "scanner/check_hooks.h"
#include "scanner/member_records.h"
#include "scanner/opc_group.h"
#include "scanner/opcua_mode.h"

namespace gvl2db {
namespace {

// The TSE of a new instance: written anew only when _DEFTSE changed it since
// the last instance (the one instance whose slice points at it, which the
// new one replaces), so that the instances of a run that keeps one TSE
// neither write it nor copy it into their room.
std::string_view tse_text(RecordBuilder& b) {
  TseText& tse = b.run.tse;
  if (tse.number != b.run.settings.default_tse) {
    tse.number = b.run.settings.default_tse;
    const char* end = std::to_chars(tse.text, tse.text + sizeof tse.text, tse.number).ptr;
    tse.length = static_cast<uint8_t>(end - tse.text);
  }
  return std::string_view(tse.text, tse.length);
}

// The record type of TYPE `type`: the declaration's mapping when `type` is
// the very text it was made of (the same bytes of the input, neither cut
// nor raised nor replaced since), else mapped now.
RecordTypeChoice mapped_type_choice(const CheckNotes& notes, std::string_view type) {
  if (notes.wanted && notes.mapped_from.data() != nullptr &&
      notes.mapped_from.data() == type.data() && notes.mapped_from.size() == type.size()) {
    return notes.mapping;
  }
  return select_record_type(type);
}

// What every record of the last complete declaration takes on top of its
// template: the run's TSE and info tags, and its record type.
void prepare_record(RecordBuilder& b, FieldTable& t) {
  set_slot_value(t, kSlotTse, tse_text(b), Texts::kLasting);
  copy_info_tags(t.extras.info, b.run.settings.default_info);
  if (b.run.opcua) {
    prepare_opcua_instance(b.record, t);
  } else {
    const RecordTypeChoice choice = mapped_type_choice(b.record.notes, t.fields[kSlotType].value);
    if (choice.string_length > kStringRecordChars && !b.record.string_cut_reported) {
      b.record.string_cut_reported = true;
      report_at({.at = b.record.record_place},
                check_warning("WARNING: %s is a %s: its stringin/stringout records cut its "
                              "values at 39 characters.\n"),
                b.record.record_name, t.fields[kSlotType].value);
    }
    set_slot_value(t, kSlotType, choice.type, Texts::kLasting);
  }
  if (!b.record.enum_record.empty())
    set_slot_value(t, kSlotType, b.record.enum_record, Texts::kLasting);
}

void prepare_record_instance(RecordBuilder& b) {
  b.record.instance_held = copy_field_table(&b.record.instance, b.record.record_template.get());
  if (b.record.instance_held) prepare_record(b, *b.record.instance);
}

// A variable in the input image that gets an output record because no
// access right was given (the default READONLY 0, set by nothing): a
// warning of --strict.
void check_input_image(RecordBuilder& b, const FieldTable& t) {
  const Field& readonly = t.fields[kSlotReadonly];
  if (readonly.value.starts_with('1') || readonly.place != nullptr) return;
  report_at(
      {.at = b.record.record_place, .kind = WarningKind::kOpc},
      check_warning("WARNING: %s is located in the input image (%%I) but gets an output "
                    "record, as no access right was given: give %s for an input.\n"),
      b.record.record_name,
      std::string_view(b.run.opcua ? "{attribute 'OPC.UA.DA.Access' := '1'}" : "OPC_PROP[0005] 1"));
}

// Writes the record of table `t`: the instance of a record attribute
// comment, or a pending record's own template (write_pending_record).
void emit_record(RecordBuilder& b, FieldTable& t) {
  if (b.run.opcua && b.record.opcua_blocked) return;  // {attribute 'OPC.UA.DA' := '0'}
  if (b.record.opc_locked) return;                    // (OPC : 0 : ...)
  if (b.record.at_input && b.run.options != nullptr && b.run.options->strict) {
    check_input_image(b, t);
  }
  if (b.record.structured) {
    write_member_records(b.record, b.run);  // of the instance: see writes_in_place
    return;
  }
  if (b.record.subrange != nullptr) {
    set_drive_limits(t, b.record.subrange->range_low, b.record.subrange->range_high);
  }
  if (b.run.opcua && opcua_refuses(b.record, t)) {
    report_at({.at = b.record.record_place}, "ERROR: Unable to write EPICS dB record for (%s).\n",
              b.record.record_name);
    return;
  }
  BuiltRecord built =
      complete_record(t, b.run.opcua ? Device::kOpcua : Device::kOpc, run_name_prefix(b.run));
  built.limits_from_definitions = run_limits_from_definitions(b.run);
  if (built.type_known()) {
    fit_instance(b.run, t, built.type, built.limits_from_definitions, b.record.record_name);
  }
  const EpicsDeclaration declaration{.variable = b.record.notes.variable,
                                     .iec_type = b.record.notes.declared_type.view(),
                                     .iec_mapped_type = b.record.notes.mapping.type};
  if (write_record(*b.run.output, &t, built, b.run.settings.default_opc_server.view(),
                   b.run.channel_names, b.run.options, declaration)) {
    ++b.run.records_written;
  } else if (b.record.record_name_held && !b.run.output->out_of_memory) {
    // The record's channel name, when the checks came as far as making one.
    report_at({.at = b.record.record_place, .record = channel_of(t)},
              "ERROR: Unable to write EPICS dB record for (%s).\n", b.record.record_name);
  }
}

// What writing a pending record changes in the table it is written from:
// the values of the default slots (the preparing, the channel name and the
// direction set them; fitting reaches only the slots after them) and the
// room's use. A template that nothing else changes in (writes_in_place) is
// written itself and given them back, so that the records made from it
// later see it as it was.
struct DefaultSlots {
  std::string_view values[kDefaultFields];
  size_t room_used = 0;
};

// The room that writing a record may take in the default slots (each set
// at most twice: by the preparing and by the completing or fitting),
// which must be free so that no text of the template moves.
constexpr size_t kWritingRoom = 2 * kDefaultFields * kMaxText;

// Whether the pending record may be written from its template: a record of
// the default slots only, without aliases or info tags, whose writing adds
// and removes no field (no OPC UA preparing, no members, no drive limits).
bool writes_in_place(const RecordBuilder& b, const FieldTable& t) {
  return !b.run.opcua && !b.record.structured && b.record.subrange == nullptr &&
         t.count == kDefaultFields && t.extras.alias_count == 0 && t.extras.info.count == 0 &&
         t.room_used + kWritingRoom <= sizeof t.room;
}

// The variable name as the template and the messages see it: the text in
// the input, with the letters raised where the type text, raised to upper
// case where it lies, overlaps it.
void hold_record_name(RecordBuilder& b, std::string_view variable, std::string_view type) {
  const char* from = std::max(variable.data(), type.data());
  const char* to = std::min(variable.data() + variable.size(), type.data() + type.size());
  bool raised = false;
  for (const char* p = from; p < to; ++p) raised = raised || ascii_upper(*p) != *p;
  if (!raised) {
    b.record.record_name = variable;
  } else {
    b.record.record_name_copy.assign(variable);
    for (const char* p = from; p < to; ++p) {
      b.record.record_name_copy[static_cast<size_t>(p - variable.data())] = ascii_upper(*p);
    }
    b.record.record_name = b.record.record_name_copy;
  }
  b.record.record_name_held = true;
  b.record.record_place = variable.data();
}

// The template of a declaration's variable `variable`, its type text `type`.
void start_record_template(RecordBuilder& b, std::string_view variable, std::string_view type) {
  hold_record_name(b, variable, type);
  // The record name lasts until the next complete declaration, as the
  // template does; the type text is copied only when raising changes it.
  init_record_template(b.record.record_template, type, b.record.record_name, Texts::kLasting,
                       b.record.record_place);
  const std::string_view written = type.substr(0, kMaxText);
  char upper[kMaxText];
  bool raised = false;
  for (size_t i = 0; i < written.size(); ++i) {
    upper[i] = ascii_upper(written[i]);
    raised = raised || upper[i] != written[i];
  }
  if (raised && b.record.record_template != nullptr) {
    set_slot_value(*b.record.record_template, kSlotType, std::string_view(upper, written.size()));
  }
  b.record.stage = RecordStage::kDeclared;
  b.record.opc_locked = false;
  b.record.instance_held = false;  // its slices pointed into the template just rebuilt
  b.record.at_input = b.record.location_input;
  b.record.location_input = false;
  b.record.string_cut_reported = false;
  b.record.constant = b.record.constant_section;
  if (b.record.constant) set_constant_input(b.record, b.run);
  b.record.structured = false;
  b.record.array_refused = false;
  if (b.run.types != nullptr) note_typed_declaration(b.record, b.run);
}

}  // namespace

void declaration_ended(RecordBuilder& b, const DeclarationText& d) {
  if (b.record.notes.wanted)
    note_declaration(b.record, b.run.opcua, d.variable.view(), d.type.view(), *d.words);
  const std::string_view type = d.type.view();
  std::string_view variable = d.variable.view();
  if (b.run.opcua && opcua_publishes_each_name(b.record)) {
    // A pragma before "a, b : INT;" publishes each name; the comments after
    // the declaration are the last name's.
    const OpcuaPragmas pragmas = b.record.pragmas;
    const std::vector<std::string_view> names = b.record.notes.names;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      b.record.notes.variable = names[i];
      start_record_template(b, names[i], type);
      end_opcua_declaration(b.record, b.run);
      if (b.record.stage == RecordStage::kPending) write_pending_record(b);
      b.record.pragmas = pragmas;
    }
    variable = names.back();
    b.record.notes.variable = variable;
  }
  start_record_template(b, variable, type);
  if (!d.array.empty() && !b.run.opcua) note_scalar_array(b.record, b.run, d.array);
  if (b.run.opcua) end_opcua_declaration(b.record, b.run);
}

void declaration_dropped(RecordBuilder& b) {
  b.record.stage = RecordStage::kNone;
  b.record.record_name_held = false;
  b.record.location_input = false;
  if (b.run.opcua) end_opcua_declaration(b.record, b.run);
}

void name_taken(RecordBuilder& b) {
  b.record.stage = RecordStage::kNone;
  b.record.record_name_held = false;
  b.record.location_input = false;
  if (b.run.opcua) note_opcua_name(b.record);
}

void initial_value_started(RecordBuilder& b) {
  b.record.stage = RecordStage::kNone;
}

void section_read(RecordBuilder& b, bool constant) {
  b.record.constant_section = constant;
}

void input_location_read(RecordBuilder& b) {
  b.record.location_input = true;
}

void pragma_attribute_read(RecordBuilder& b, const PragmaAttribute& a) {
  keep_opcua_attribute(b.record, a);
}

void opcua_word_read(RecordBuilder& b) {
  note_opcua_word(b.record);
}

void opc_comment_opened(RecordBuilder& b) {
  if (b.run.options != nullptr) note_opc_comment_opened(b.record, b.run);
  if (b.record.stage == RecordStage::kDeclared) b.record.stage = RecordStage::kPublished;
}

void opc_group_read(RecordBuilder& b, const BoundedText& command, const BoundedText& value,
                    const char* group) {
  apply_opc_group(b.record, b.run, command, value, group);
}

void opc_comment_closed(RecordBuilder& b) {
  if (b.record.stage == RecordStage::kPublished) b.record.stage = RecordStage::kPending;
}

// A record attribute comment takes over a pending record and prepares an
// instance of its own.
void record_comment_opened(RecordBuilder& b) {
  if (b.run.options != nullptr) note_comment_opened(b.record, b.run);
  prepare_record_instance(b);
  if (b.record.stage == RecordStage::kPublished || b.record.stage == RecordStage::kPending) {
    b.record.stage = b.record.instance_held ? RecordStage::kAnnotating : RecordStage::kPublished;
  }
}

void pair_read(RecordBuilder& b, const BoundedText& name_text, const BoundedText& value_text,
               const char* place) {
  const std::string_view name = name_text.view();
  const std::string_view value = value_text.view();
  const TagPair tag = apply_alias_or_info_pair(b.record, b.run, name, value, place);
  const Setting applied =
      tag == TagPair::kNone ? apply_setting(&b.run.settings, name, value) : Setting::kNone;
  const bool setting = tag == TagPair::kSetting || applied != Setting::kNone;
  if (b.run.options != nullptr)
    note_attribute_pair(b.record, b.run, value, place, setting, applied);
  if (setting || tag != TagPair::kNone) return;
  if (b.record.structured && refuses_member_pair(b.record, name, value, place)) return;
  FieldTable* instance = b.record.instance_held ? b.record.instance.get() : nullptr;
  const Texts texts = name_text.owned || value_text.owned ? Texts::kCopy : Texts::kLasting;
  const FieldSource from{
      .place = place, .defined = b.run.options != nullptr && defined_field(b.record, b.run, name)};
  if (set_field(instance, name, value, texts, from) == nullptr && b.record.record_name_held) {
    report_at({.at = place}, "ERROR: Unable to add %s:%s for %s.\n", name, value,
              b.record.record_name);
  }
}

void record_comment_closed(RecordBuilder& b) {
  if (b.record.stage != RecordStage::kAnnotating) return;
  emit_record(b, *b.record.instance);
  b.record.stage = RecordStage::kPublished;
}

void record_comment_suppressed(RecordBuilder& b, const char* at) {
  if (b.run.options != nullptr) note_suppressing_close(b.record, b.run, at);
  if (b.record.stage == RecordStage::kAnnotating) b.record.stage = RecordStage::kPublished;
}

void write_pending_record(RecordBuilder& b) {
  FieldTable* t = b.record.record_template.get();
  if (b.run.write_in_place && t != nullptr && writes_in_place(b, *t)) {
    DefaultSlots kept;
    for (int i = 0; i < kDefaultFields; ++i) kept.values[i] = t->fields[i].value;
    kept.room_used = t->room_used;
    prepare_record(b, *t);
    emit_record(b, *t);
    for (int i = 0; i < kDefaultFields; ++i) t->fields[i].value = kept.values[i];
    t->room_used = kept.room_used;
    clear_extras(t->extras);
  } else {
    prepare_record_instance(b);
    if (b.record.instance_held) emit_record(b, *b.record.instance);
  }
  b.record.stage = RecordStage::kPublished;
}

}  // namespace gvl2db
