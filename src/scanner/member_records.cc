// Member records: from the variable's instance to one record per member.
#include "scanner/member_records.h"

#include <charconv>
#include <string>

#include "base/ascii.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "records/channel_name.h"
#include "records/opcua_type.h"
#include "records/record_build.h"
#include "records/record_type.h"
#include "scanner/enum_states.h"
#include "scanner/opc_group.h"
#include "scanner/opcua_mode.h"
#include "types/attribute_text.h"
#include "types/member_walk.h"
#include "types/type_reader.h"

namespace gvl2db {
namespace {

// Spreads a variable of a structured type, or an array of scalars, over one record per member or
// element, and settles the type of a variable that stays one record. note_typed_declaration and
// note_scalar_array leave what they find in the RecordState, and write_member_records must run
// after them, as it reads the type and the array refusal from there. It judges the variable's name
// once, then hands each leaf of the type walk to write_member. That copies the variable's fields,
// sets name, item and type, applies the member's attributes and writes the record, reusing
// b.member_record as the room for each one.
constexpr int kDescProperty = 101;

std::string number_text(long long n) {
  char text[24];
  char* end = std::to_chars(text, text + sizeof text, n).ptr;
  return std::string(text, static_cast<size_t>(end - text));
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

BoundedText bounded(std::string_view text) {
  BoundedText t;
  copy_text(t, text);
  return t;
}

// An empty READONLY counts as an output; only a value starting with 1 makes an input.
bool is_output(const FieldTable& t) {
  return !t.fields[kSlotReadonly].value.starts_with('1');
}

// What the member declarations on the way to the record carry, applied as
// the OPC attribute comment of a list applies it (the messages name the
// member by `item`). Gives false when the member is write only in the OPC
// UA mode, which cannot serve it.
bool apply_member_attributes(RecordState& b, ScanRun& run, TableRef& record, const MemberLeaf& leaf,
                             std::string_view item) {
  bool attributes = false;
  for (const TypeMember* m : leaf.path) {
    attributes = attributes || !m->access.empty() || !m->description.empty() ||
                 !m->opc_groups.empty() || !m->record_pairs.empty();
  }
  if (!attributes) return true;
  // A record state of its own, whose template is the record: the OPC groups
  // apply as they do after a declaration, in the same run. It is made once
  // and reused.
  if (b.member_state == nullptr) b.member_state = std::make_unique<RecordState>();
  RecordState& member = *b.member_state;
  // The state is reused, so a mark left by an earlier member must go: the result of this function
  // rests on it.
  member.write_only = false;
  member.constant = b.constant;  // a constant's members are inputs too
  // The record is lent to the member state and moved back after the loop; until then `record` is
  // not to be used, and a return in between would lose the table.
  member.record_template = std::move(record);
  member.record_name_held = true;
  member.record_name = item;
  for (const TypeMember* m : leaf.path) {
    if (!m->access.empty()) apply_access_right(member, run, m->access, nullptr);
    if (!m->description.empty()) {
      set_opc_property(member, kDescProperty, m->description, Texts::kCopy, nullptr);
    }
    for (const AttributeText& g : m->opc_groups) {
      apply_opc_group(member, run, bounded(g.name), bounded(g.value), nullptr);
    }
  }
  record = std::move(member.record_template);
  // Record pairs wait until the access rights, descriptions and OPC groups of the whole path are
  // in, so a pair for the same field is set after them.
  for (const TypeMember* m : leaf.path) {
    for (const AttributeText& pair : m->record_pairs) {
      if (same_text_ignoring_case(pair.name, "NAME")) continue;  // the name's part
      set_field(record.get(), pair.name, pair.value, Texts::kCopy);
    }
  }
  return !member.write_only;
}

// The record type and the fields it needs, from the member's type.
void set_member_type(RecordState& b, ScanRun& run, FieldTable& t, const MemberLeaf& leaf,
                     std::string_view item) {
  // An enumeration is tried first. When its values were not read it gives no record type, and the
  // member is typed like any other.
  if (leaf.enumeration != nullptr) {
    const EnumRecord e =
        set_enum_states(t, *leaf.enumeration, run.opcua, state_field_bytes(run.options), item,
                        {.at = b.record_place});
    if (!e.record.empty()) {
      set_slot_value(t, kSlotType, e.record, Texts::kLasting);
      return;
    }
  }
  if (!run.opcua) {
    set_slot_value(t, kSlotType, select_record_type(leaf.type).type, Texts::kLasting);
    return;
  }
  // The mapped record type may be empty here. write_member refuses that only after the attributes
  // are applied, since a TYPE pair of the member can still fill it.
  const OpcuaType m = map_opcua_type(leaf.declared);
  set_slot_value(t, kSlotType, m.record, Texts::kLasting);
  set_opcua_type_fields(t, m);
  if (m.input_only) set_field(&t, "READONLY", "1", Texts::kLasting);
}

void report_unwritten(RecordState& b, const FieldTable* t, std::string_view item) {
  report_at({.at = b.record_place, .record = t != nullptr ? channel_of(*t) : std::string_view()},
            "ERROR: Unable to write EPICS dB record for (%s).\n", item);
}

// `record` is the room the member record is made in, reused from one member
// to the next.
void write_member(RecordState& b, ScanRun& run, const FieldTable& variable,
                  std::string_view base_name, const MemberLeaf& leaf, TableRef& record) {
  const std::string item = std::string(b.record_name) + leaf.item_suffix;
  // The member starts from the variable's own fields, so what was given for the variable holds for
  // the member unless a later step sets it again.
  if (!copy_field_table(&record, &variable)) return;
  copy_info_tags(record->extras.info, variable.extras.info);
  const std::string name = std::string(base_name) + leaf.name_suffix;
  set_slot_value(*record, kSlotName, name, Texts::kCopy);
  set_slot_value(*record, kSlotOpc, item, Texts::kCopy);
  set_member_type(b, run, *record, leaf, item);
  // Display limits go in before the attributes, so that a member's own LOPR or HOPR pair is set
  // after them.
  if (leaf.has_range) {
    set_field(record.get(), "LOPR", number_text(leaf.range_low), Texts::kCopy);
    set_field(record.get(), "HOPR", number_text(leaf.range_high), Texts::kCopy);
  }
  const bool readable = apply_member_attributes(b, run, record, leaf, item);
  FieldTable& t = *record;
  // Drive limits wait for the attributes, because these can still change READONLY, which decides
  // whether the record takes drive limits.
  if (leaf.has_range) set_drive_limits(t, leaf.range_low, leaf.range_high);
  const Device device = run.opcua ? Device::kOpcua : Device::kOpc;
  if (run.opcua && (!readable || t.fields[kSlotType].value.empty())) {
    if (!readable) {
      report_at(
          {.at = b.record_place},
          refusal("ERROR: %s is write-only (OPC access right 2): EPICS's OPC UA device support "
                  "cannot write a node it cannot read.\n"),
          std::string_view(item));
    } else {
      report_at(
          {.at = b.record_place},
          refusal("ERROR: IEC type %s of %s has no record type for OPC UA (the list does not say "
                  "what it holds): give one with TYPE in a record attribute comment.\n"),
          std::string_view(leaf.declared), std::string_view(item));
    }
    report_unwritten(b, &t, item);
    return;
  }
  BuiltRecord built = complete_record(t, device);
  // write_member_records has already judged the variable's name, the base of this one, so the
  // naming rules are not applied again for each member.
  built.name_judged = true;
  built.limits_from_definitions = run_limits_from_definitions(run);
  if (built.type_known()) fit_instance(run, t, built.type, built.limits_from_definitions, item);
  const EpicsDeclaration declaration{
      .variable = item,
      .iec_type = leaf.declared,
      .iec_mapped_type = run.opcua ? std::string_view() : select_record_type(leaf.type).type};
  if (write_record(*run.output, &t, built, run.settings.default_opc_server.view(),
                   run.channel_names, run.options, declaration)) {
    ++run.records_written;
  } else if (!run.output->out_of_memory) {
    report_unwritten(b, &t, item);
  }
}

// The run's types, or none.
const TypeTable& types_of(const ScanRun& run) {
  // The walk needs a table even in a run without types, where an array of an elementary type can
  // still be spread over its elements.
  static const TypeTable none;
  return run.types != nullptr ? *run.types : none;
}

}  // namespace

void note_scalar_array(RecordState& b, ScanRun& run, std::string_view type) {
  // A declaration already noted as structured keeps the type found for it.
  if (b.structured || b.record_template == nullptr) return;
  TypeSpec spec = read_type_text(type);
  if (spec.dimensions.empty() || spec.pointer) return;
  // Of a type with a record type, or an alias of one: others keep the one
  // record of the last piece's type.
  if (!select_record_type(spec.name).recognised &&
      (run.types == nullptr || scalar_alias(*run.types, spec.name) == nullptr)) {
    return;
  }
  // Counted first: a larger array gets no records.
  const MessageSource about{.at = b.record_place};
  // This walk only counts: it is quiet and its callback does nothing.
  const WalkResult counted = walk_members(types_of(run), spec, b.record_name, about,
                                          {.quiet = true}, [](const MemberLeaf&) {});
  // A count that came with errors is not judged; write_member_records walks the type again, that
  // time not quietly.
  if (counted.errors == 0 && counted.records > kMostArrayElementRecords) {
    report_at(about,
              refusal("ERROR: Array %s has %d elements: at most 1000 get records of their own; "
                      "--device opcua writes it as one array record.\n"),
              b.record_name, counted.records);
    // write_member_records returns at once on this mark, although the variable is still noted as
    // structured below.
    b.array_refused = true;
  }
  b.structured = true;
  b.structured_type = std::move(spec);
}

void set_drive_limits(FieldTable& record, long long low, long long high) {
  // Inputs are left without drive limits. An output with the range 0..100 gets DRVL 0 and DRVH
  // 100.
  if (!is_output(record)) return;
  set_field(&record, "DRVL", number_text(low), Texts::kCopy);
  set_field(&record, "DRVH", number_text(high), Texts::kCopy);
}

// Needs a run with types, as run.types is dereferenced untested. The findings of the last
// declaration are cleared before the first return, so none of them carries over to a declaration
// without a template.
void note_typed_declaration(RecordState& b, ScanRun& run) {
  b.structured = false;
  b.subrange = nullptr;
  b.enum_record = {};
  if (b.record_template == nullptr) return;
  TypeSpec spec = read_type_text(b.notes.declared_type.view());
  if (is_structured(*run.types, spec)) {
    b.structured = true;
    b.structured_type = std::move(spec);
    // The blanks around the value are taken off below, so that ' 2 ' compares equal to "2".
    std::string_view publish = declaration_pragmas(b.pragmas).publish;
    while (publish.starts_with(' ')) publish.remove_prefix(1);
    while (publish.ends_with(' ')) publish.remove_suffix(1);
    if (run.opcua && publish == "2") {
      report_at(
          {.at = b.record_place},
          refusal("ERROR: %s is published with 'OPC.UA.DA' := '2', as one node without member "
                  "nodes: no record is written for it.\n"),
          b.record_name);
      b.pragmas.before_word.publish = "0";  // keeps every record of it from being written
    }
    return;
  }
  // An array or a pointer is no single value, so it takes neither an enumeration's states nor an
  // alias's type and limits here.
  if (!spec.dimensions.empty() || spec.pointer) return;
  if (const TypeDef* e = enumeration_named(*run.types, spec.name); e != nullptr) {
    const EnumRecord r =
        set_enum_states(*b.record_template, *e, run.opcua, state_field_bytes(run.options),
                        b.record_name, {.at = b.record_place});
    // An enumeration whose values were not read falls through to the alias lookup below.
    if (!r.record.empty()) {
      b.enum_record = r.record;
      // From here on the variable counts as the type it is served as: one declared with an
      // enumeration that fits the state fields becomes DINT.
      if (run.opcua) copy_text(b.notes.declared_type, r.opcua_type);
      return;
    }
  }
  const TypeSpec* scalar = scalar_alias(*run.types, spec.name);
  if (scalar == nullptr) return;
  // The alias stands for its type, and a subrange gives the display limits.
  const std::string type = upper(scalar->name);
  // The type goes in as an upper case IEC name, so an alias of `real` gives REAL; it is copied
  // because `type` is local.
  set_slot_value(*b.record_template, kSlotType, type, Texts::kCopy);
  if (run.opcua) copy_text(b.notes.declared_type, scalar->name);
  if (scalar->has_range) {
    // Kept as a pointer, not a copy, until the next typed declaration clears it. For INT (0..100)
    // LOPR becomes 0 and HOPR 100; drive limits are not set here.
    b.subrange = scalar;
    set_field(b.record_template.get(), "LOPR", number_text(scalar->range_low), Texts::kCopy);
    set_field(b.record_template.get(), "HOPR", number_text(scalar->range_high), Texts::kCopy);
  }
}

// b.instance must be set unless the array was refused. A name that fails the naming rules gives
// one error for the whole variable and no member records.
void write_member_records(RecordState& b, ScanRun& run) {
  if (b.array_refused) return;
  const FieldTable& variable = *b.instance;
  // The variable's own name, judged as a scalar's is; it is the base of the
  // member records' names.
  // Judged in the room the member records are made in next.
  TableRef& judged = b.member_record;
  if (!copy_field_table(&judged, &variable)) return;
  const Device device = run.opcua ? Device::kOpcua : Device::kOpc;
  const std::string_view prefix = run_name_prefix(run);
  // The name is read from the table only after this call, which may derive it or put the prefix
  // before it.
  const BuiltRecord built = complete_record(*judged, device, prefix);
  const NamingRules naming{.derived = built.name_derived,
                           .length_rule = !run_limits_from_definitions(run),
                           .prefixed = built.name_prefixed};
  if (!check_naming_convention(*judged, naming)) {
    report_unwritten(b, judged.get(), b.record_name);
    return;
  }
  // A copy is needed: `judged` is b.member_record itself, which write_member overwrites with the
  // first member.
  const std::string base_name(judged->fields[kSlotName].value);
  // Aliases do not stop the variable: the error is told and the member records are still written.
  if (variable.extras.alias_count > 0) {
    report_at(
        {.at = b.record_place},
        refusal(
            "ERROR: ALIAS cannot be given to %s: a structured variable has no record of its own "
            "to alias; its aliases are left out.\n"),
        b.record_name);
  }
  // Outside OPC UA, arrays of scalars and of structures are both spread over their elements. In
  // OPC UA mode scalar arrays stay whole, and structure arrays are spread only when the run's
  // options ask for it. The prefix test is for null data, not for length, so an empty prefix that
  // was given still counts.
  const WalkOptions options{
      .scalar_arrays = !run.opcua,
      .struct_arrays = !run.opcua || (run.options != nullptr && run.options->opcua_array_elements),
      .names_as_declared = prefix.data() != nullptr};
  walk_members(types_of(run), b.structured_type, b.record_name, {.at = b.record_place}, options,
               [&](const MemberLeaf& leaf) {
                 write_member(b, run, variable, base_name, leaf, b.member_record);
               });
}

// Gives true when the pair was refused and told, which happens for TYPE alone, in upper or lower
// case. A TYPE pair on a member's own declaration does not pass through here;
// apply_member_attributes sets it.
bool refuses_member_pair(RecordState& b, std::string_view name, std::string_view value,
                         const char* place) {
  if (!same_text_ignoring_case(name, "TYPE")) return false;
  report_at(
      {.at = place},
      refusal("ERROR: TYPE:%s cannot be given to %s: the record types of a structured variable "
              "come from its members' types.\n"),
      value, b.record_name);
  return true;
}

}  // namespace gvl2db
