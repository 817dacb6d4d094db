// What the groups of an OPC attribute comment set: the access right (property
// 5) READONLY and PINI, properties 100 to 107 their fields, in the record
// template of the last complete declaration; OPC itself publishes, or with 0
// leaves the variable out, and any other command warns.
#include "scanner/opc_group.h"

#include "base/ascii.h"
#include "base/messages.h"

namespace gvl2db {
namespace {

// The fields set by properties 100 to 107, in number order.
const FieldNameClass kProperties[] = {classify_field_name("EGU"),  classify_field_name("DESC"),
                                      classify_field_name("HOPR"), classify_field_name("LOPR"),
                                      classify_field_name("DRVH"), classify_field_name("DRVL"),
                                      classify_field_name("ONAM"), classify_field_name("ZNAM")};

// Sets slot `slot`, one of the seven that every template holds, to a lasting
// `value` set at `at`.
void set_fixed_slot(FieldTable& t, int slot, std::string_view value, const char* at) {
  set_slot_value(t, slot, value, Texts::kLasting);
  t.fields[slot].place = at;
}

// The value lasts when it is a slice of the input.
Texts texts_of(const BoundedText& t) {
  return t.owned ? Texts::kCopy : Texts::kLasting;
}

}  // namespace

void set_constant_input(RecordState& b, const ScanRun& run) {
  if (b.record_template == nullptr) return;
  set_fixed_slot(*b.record_template, kSlotReadonly, "1", nullptr);
  set_fixed_slot(*b.record_template, kSlotPini, run.opcua ? "0" : "1", nullptr);
}

void apply_access_right(RecordState& b, const ScanRun& run, std::string_view value,
                        const char* at) {
  FieldTable* t = b.record_template.get();
  int n = read_int(value);
  const bool named = b.record_name_held;
  const std::string_view name = b.record_name;
  const MessageSource group{.at = at, .kind = WarningKind::kOpc};
  // A constant cannot be written: its record is an input whatever the right.
  if (b.constant && (n == 2 || n == 3)) {
    if (named) {
      report_at(group,
                check_warning("WARNING: %s is a constant: it cannot be written, and gets an input "
                              "record whatever its OPC access right (%s).\n"),
                name, value);
    }
    n = 1;
  }
  const std::string_view flag = n == 1 || b.constant ? "1" : "0";
  // EPICS's OPC UA device support reads every node, inputs on change and
  // outputs back: PINI would only process a record before its first value
  // came (an output then writes its unread value), and a write-only node is
  // refused when its record is written.
  const bool opcua = run.opcua;
  if (opcua) b.write_only = n == 2;
  if (named && n == 2) {
    if (!opcua) {
      report_at(group,
                check_warning("WARNING: EPICS doesn't support write-only (%s). Use R/W instead.\n"),
                name);
    }
  } else if (named && n != 1 && n != 3) {
    report_at(group,
              check_warning("WARNING: Unrecognized OPC access right %s (%s). Use R/W instead.\n"),
              value, name);
  }
  if (t == nullptr) {
    if (named) {
      report_at({.at = at}, "ERROR: Unable to add in/out type for %s.\n", name);
      report_at({.at = at}, "ERROR: Unable to add PINI for %s.\n", name);
    }
    return;
  }
  // Every template holds READONLY and PINI in their fixed slots.
  set_fixed_slot(*t, kSlotReadonly, flag, at);
  set_fixed_slot(*t, kSlotPini, opcua ? "0" : flag, at);
}

void set_opc_property(RecordState& b, int number, std::string_view value, Texts texts,
                      const char* at) {
  const FieldNameClass& property = kProperties[number - 100];
  Field* f = set_known_field(b.record_template.get(), property, value, texts, at);
  if (f != nullptr) {
    f->property = static_cast<uint8_t>(number);
  } else if (b.record_name_held) {
    report_at({.at = at}, "ERROR: Unable to add %s:%s for %s.\n", property.listed, value,
              b.record_name);
  }
}

namespace {

// The command as the messages show it: raised to upper case.
struct UpperCommand {
  char text[kMaxText];
  std::string_view view;
};

UpperCommand raised(std::string_view command) {
  UpperCommand u;
  for (size_t i = 0; i < command.size(); ++i) u.text[i] = ascii_upper(command[i]);
  u.view = std::string_view(u.text, command.size());
  return u;
}

}  // namespace

OpcCommand read_opc_command_plain(std::string_view command) {
  if (command.size() == 3 && starts_with_ignoring_case(command, "OPC"))
    return {OpcCommand::kPublish};
  const size_t bracket =
      starts_with_ignoring_case(command, "OPC_PR") ? command.find('[', 6) : command.npos;
  if (bracket == command.npos) return {OpcCommand::kUnknown};
  return {OpcCommand::kProperty, read_int(command.substr(bracket + 1))};
}

namespace {

// `c` is the ASCII letter `lower` in either case: setting bit 5 folds 'A'-'Z'
// onto 'a'-'z', and only the letter's two cases fold onto a lower-case letter.
constexpr bool is_letter(char c, char lower) {
  return (c | 0x20) == lower;
}

}  // namespace

// The plain reading in one pass over the bytes: the prefix letters tested
// where they stand, no substring and no second compare.
OpcCommand read_opc_command(std::string_view command) {
  const char* c = command.data();
  const size_t n = command.size();
  if (n < 3 || !is_letter(c[0], 'o') || !is_letter(c[1], 'p') || !is_letter(c[2], 'c')) {
    return {OpcCommand::kUnknown};
  }
  if (n == 3) return {OpcCommand::kPublish};
  if (n < 6 || c[3] != '_' || !is_letter(c[4], 'p') || !is_letter(c[5], 'r')) {
    return {OpcCommand::kUnknown};
  }
  for (size_t i = 6; i < n; ++i) {
    if (c[i] == '[')
      return {OpcCommand::kProperty, read_int(std::string_view(c + i + 1, n - i - 1))};
  }
  return {OpcCommand::kUnknown};
}

void apply_opc_group(RecordState& b, const ScanRun& run, const BoundedText& command_text,
                     const BoundedText& value_text, const char* at) {
  const std::string_view command = command_text.view();
  const std::string_view value = value_text.view();
  const bool named = b.record_name_held;
  const MessageSource group{.at = at, .kind = WarningKind::kOpc};
  const OpcCommand read = read_opc_command(command);
  if (read.kind == OpcCommand::kPublish) {
    // The OPC value is read as the access right is: 0 locks the variable in
    // TwinCAT's OPC server, and it is left out.
    if (read_int(value) == 0) b.opc_locked = true;
    return;
  }
  if (read.kind == OpcCommand::kUnknown) {
    if (named) {
      report_at(group, check_warning("WARNING: Unrecognized OPC command %s for %s.\n"),
                raised(command).view, b.record_name);
    }
    return;
  }
  const int number = read.number;
  if (number == 5) {
    apply_access_right(b, run, value, at);
  } else if (number >= 100 && number <= 107) {
    set_opc_property(b, number, value, texts_of(value_text), at);
  } else if (named) {
    report_at(group, check_warning("WARNING: Unrecognized OPC property %s for %s.\n"),
              raised(command).view, b.record_name);
  }
}

}  // namespace gvl2db
