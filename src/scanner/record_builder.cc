// The record lifecycle's transitions, and the moments at which instances
// are prepared and written.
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
  TseText& tse = b.tse;
  if (tse.number != b.settings.default_tse) {
    tse.number = b.settings.default_tse;
    const char* end = std::to_chars(tse.text, tse.text + sizeof tse.text, tse.number).ptr;
    tse.length = static_cast<uint8_t>(end - tse.text);
  }
  return std::string_view(tse.text, tse.length);
}

void prepare_record_instance(RecordBuilder& b) {
  b.instance_held = copy_field_table(&b.instance, b.record_template.get());
  if (b.instance_held) {
    FieldTable& t = *b.instance;
    set_slot_value(t, kSlotTse, tse_text(b), Texts::kLasting);
    copy_info_tags(t.extras.info, b.settings.default_info);
    if (b.opcua) {
      prepare_opcua_instance(b, t);
    } else {
      const RecordTypeChoice choice = select_record_type(t.fields[kSlotType].value);
      if (choice.string_length > kStringRecordChars && !b.string_cut_reported) {
        b.string_cut_reported = true;
        report_at({.at = b.record_place},
                  check_warning("WARNING: %s is a %s: its stringin/stringout records cut its "
                                "values at 39 characters.\n"),
                  b.record_name, t.fields[kSlotType].value);
      }
      set_slot_value(t, kSlotType, choice.type, Texts::kLasting);
    }
    if (!b.enum_record.empty()) set_slot_value(t, kSlotType, b.enum_record, Texts::kLasting);
  }
}

// A variable in the input image that gets an output record because no
// access right was given (the default READONLY 0, set by nothing): a
// warning of --strict.
void check_input_image(RecordBuilder& b, const FieldTable& t) {
  const Field& readonly = t.fields[kSlotReadonly];
  if (readonly.value.starts_with('1') || readonly.place != nullptr) return;
  report_at(
      {.at = b.record_place, .kind = WarningKind::kOpc},
      check_warning("WARNING: %s is located in the input image (%%I) but gets an output "
                    "record, as no access right was given: give %s for an input.\n"),
      b.record_name,
      std::string_view(b.opcua ? "{attribute 'OPC.UA.DA.Access' := '1'}" : "OPC_PROP[0005] 1"));
}

void emit_record(RecordBuilder& b) {
  if (b.opcua && b.opcua_blocked) return;  // {attribute 'OPC.UA.DA' := '0'}
  if (b.opc_locked) return;                // (OPC : 0 : ...)
  if (b.at_input && b.instance_held && b.options != nullptr && b.options->strict) {
    check_input_image(b, *b.instance);
  }
  if (b.structured) {
    if (b.instance_held) write_member_records(b);
    return;
  }
  if (b.subrange != nullptr && b.instance_held) {
    set_drive_limits(*b.instance, b.subrange->range_low, b.subrange->range_high);
  }
  if (b.instance_held && b.opcua && opcua_refuses(b, *b.instance)) {
    report_at({.at = b.record_place}, "ERROR: Unable to write EPICS dB record for (%s).\n",
              b.record_name);
    return;
  }
  BuiltRecord built = b.instance_held
                          ? complete_record(*b.instance, b.opcua ? Device::kOpcua : Device::kOpc,
                                            run_name_prefix(b))
                          : BuiltRecord{};
  built.limits_from_definitions = run_limits_from_definitions(b);
  if (b.instance_held && built.type_known()) {
    fit_instance(b, *b.instance, built.type, built.limits_from_definitions, b.record_name);
  }
  const EpicsDeclaration declaration{.variable = b.notes.variable,
                                     .iec_type = b.notes.declared_type.view(),
                                     .iec_mapped_type = b.notes.mapped_type};
  if (write_record(*b.output, b.instance_held ? b.instance.get() : nullptr, built,
                   b.settings.default_opc_server.view(), b.channel_names, b.options, declaration)) {
    ++b.records_written;
  } else if (b.record_name_held && !b.output->out_of_memory) {
    // The record's channel name, when the checks came as far as making one.
    report_at({.at = b.record_place,
               .record = b.instance_held ? channel_of(*b.instance) : std::string_view()},
              "ERROR: Unable to write EPICS dB record for (%s).\n", b.record_name);
  }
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
    b.record_name = variable;
  } else {
    b.record_name_copy.assign(variable);
    for (const char* p = from; p < to; ++p) {
      b.record_name_copy[static_cast<size_t>(p - variable.data())] = ascii_upper(*p);
    }
    b.record_name = b.record_name_copy;
  }
  b.record_name_held = true;
  b.record_place = variable.data();
}

// The template of a declaration's variable `variable`, its type text `type`.
void start_record_template(RecordBuilder& b, std::string_view variable, std::string_view type) {
  hold_record_name(b, variable, type);
  // The record name lasts until the next complete declaration, as the
  // template does; the type text is copied only when raising changes it.
  init_record_template(b.record_template, type, b.record_name, Texts::kLasting, b.record_place);
  const std::string_view written = type.substr(0, kMaxText);
  char upper[kMaxText];
  bool raised = false;
  for (size_t i = 0; i < written.size(); ++i) {
    upper[i] = ascii_upper(written[i]);
    raised = raised || upper[i] != written[i];
  }
  if (raised && b.record_template != nullptr) {
    set_slot_value(*b.record_template, kSlotType, std::string_view(upper, written.size()));
  }
  b.stage = RecordStage::kDeclared;
  b.opc_locked = false;
  b.instance_held = false;  // its slices pointed into the template just rebuilt
  b.at_input = b.location_input;
  b.location_input = false;
  b.string_cut_reported = false;
  b.constant = b.constant_section;
  if (b.constant) set_constant_input(b);
  b.structured = false;
  b.array_refused = false;
  if (b.types != nullptr) note_typed_declaration(b);
}

}  // namespace

std::string_view run_name_prefix(const RecordBuilder& b) {
  return b.options != nullptr ? b.options->name_prefix : std::string_view();
}

bool run_limits_from_definitions(const RecordBuilder& b) {
  return b.options != nullptr && b.options->checks != nullptr;
}

void fit_instance(RecordBuilder& b, FieldTable& t, int type, bool cut_texts,
                  std::string_view variable) {
  if (b.definitions == nullptr) return;
  if (b.fit_cache == nullptr) {
    b.fit_cache = std::make_unique<RecordFitCache>();
    b.fit_cache->definitions = b.definitions;
  }
  fit_record(t, *b.fit_cache, type, variable, cut_texts);
}

void declaration_ended(RecordBuilder& b, const DeclarationText& d) {
  if (b.notes.wanted) note_declaration(b, d);
  const std::string_view type = d.type.view();
  std::string_view variable = d.variable.view();
  if (b.opcua && opcua_publishes_each_name(b)) {
    // A pragma before "a, b : INT;" publishes each name; the comments after
    // the declaration are the last name's.
    const OpcuaPragmas pragmas = b.pragmas;
    const std::vector<std::string_view> names = b.notes.names;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      b.notes.variable = names[i];
      start_record_template(b, names[i], type);
      end_opcua_declaration(b);
      if (b.stage == RecordStage::kPending) write_pending_record(b);
      b.pragmas = pragmas;
    }
    variable = names.back();
    b.notes.variable = variable;
  }
  start_record_template(b, variable, type);
  if (!d.array.empty() && !b.opcua) note_scalar_array(b, d.array);
  if (b.opcua) end_opcua_declaration(b);
}

void declaration_dropped(RecordBuilder& b) {
  b.stage = RecordStage::kNone;
  b.record_name_held = false;
  b.location_input = false;
  if (b.opcua) end_opcua_declaration(b);
}

void name_taken(RecordBuilder& b) {
  b.stage = RecordStage::kNone;
  b.record_name_held = false;
  b.location_input = false;
  if (b.opcua) note_opcua_name(b);
}

void initial_value_started(RecordBuilder& b) {
  b.stage = RecordStage::kNone;
}

void section_read(RecordBuilder& b, bool constant) {
  b.constant_section = constant;
}

void input_location_read(RecordBuilder& b) {
  b.location_input = true;
}

void opc_comment_opened(RecordBuilder& b) {
  if (b.options != nullptr) note_opc_comment_opened(b);
  if (b.stage == RecordStage::kDeclared) b.stage = RecordStage::kPublished;
}

void opc_group_read(RecordBuilder& b, const BoundedText& command, const BoundedText& value,
                    const char* group) {
  apply_opc_group(b, command, value, group);
}

void opc_comment_closed(RecordBuilder& b) {
  if (b.stage == RecordStage::kPublished) b.stage = RecordStage::kPending;
}

// A record attribute comment takes over a pending record and prepares an
// instance of its own.
void record_comment_opened(RecordBuilder& b) {
  if (b.options != nullptr) note_comment_opened(b);
  prepare_record_instance(b);
  if (b.stage == RecordStage::kPublished || b.stage == RecordStage::kPending) {
    b.stage = b.instance_held ? RecordStage::kAnnotating : RecordStage::kPublished;
  }
}

void pair_read(RecordBuilder& b, const BoundedText& name_text, const BoundedText& value_text,
               const char* place) {
  const std::string_view name = name_text.view();
  const std::string_view value = value_text.view();
  const TagPair tag = apply_alias_or_info_pair(b, name, value, place);
  const Setting applied =
      tag == TagPair::kNone ? apply_setting(&b.settings, name, value) : Setting::kNone;
  const bool setting = tag == TagPair::kSetting || applied != Setting::kNone;
  if (b.options != nullptr) note_attribute_pair(b, value, place, setting, applied);
  if (setting || tag != TagPair::kNone) return;
  if (b.structured && refuses_member_pair(b, name, value, place)) return;
  FieldTable* instance = b.instance_held ? b.instance.get() : nullptr;
  const Texts texts = name_text.owned || value_text.owned ? Texts::kCopy : Texts::kLasting;
  const FieldSource from{.place = place, .defined = b.options != nullptr && defined_field(b, name)};
  if (set_field(instance, name, value, texts, from) == nullptr && b.record_name_held) {
    report_at({.at = place}, "ERROR: Unable to add %s:%s for %s.\n", name, value, b.record_name);
  }
}

void record_comment_closed(RecordBuilder& b) {
  if (b.stage != RecordStage::kAnnotating) return;
  emit_record(b);
  b.stage = RecordStage::kPublished;
}

void record_comment_suppressed(RecordBuilder& b, const char* at) {
  if (b.options != nullptr) note_suppressing_close(b, at);
  if (b.stage == RecordStage::kAnnotating) b.stage = RecordStage::kPublished;
}

void write_pending_record(RecordBuilder& b) {
  prepare_record_instance(b);
  if (b.instance_held) emit_record(b);
  b.stage = RecordStage::kPublished;
}

}  // namespace gvl2db
