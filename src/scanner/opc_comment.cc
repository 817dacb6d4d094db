// The groups of an OPC attribute comment.
//
// A group is read a piece at a time: "(" opens it, the command runs to the
// first colon (its pieces joined and raised to upper case), the value to
// the second colon (its pieces joined by one blank), and what follows is a
// remark, passed over up to the ")" that closes the group. Every character
// of a command or value is read once: a ";" or a lone "*" belongs to it. A
// ")" anywhere in a command or value still closes the group, and a "*)"
// still closes the comment.
#include "scanner/opc_comment.h"

#include <climits>

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "scanner/opcua_mode.h"

namespace gvl2db {
namespace {

// The fields set by properties 100 to 107, in number order, and the two set
// by the access right.
const FieldNameClass kProperties[] = {classify_field_name("EGU"),  classify_field_name("DESC"),
                                      classify_field_name("HOPR"), classify_field_name("LOPR"),
                                      classify_field_name("DRVH"), classify_field_name("DRVL"),
                                      classify_field_name("ONAM"), classify_field_name("ZNAM")};
const FieldNameClass kReadonly = classify_field_name("READONLY");
const FieldNameClass kPini = classify_field_name("PINI");

// The value lasts when it is a slice of the input.
Texts texts_of(const BoundedText& t) {
  return t.owned ? Texts::kCopy : Texts::kLasting;
}

}  // namespace

void apply_access_right(ScannerState& s, std::string_view value) {
  FieldTable* t = s.record_template.get();
  const int n = read_int(value);
  const std::string_view flag = n == 1 ? "1" : "0";
  const bool named = s.record_name_held;
  const std::string_view name = s.record_name;
  const MessageSource group{.at = s.group_start, .kind = WarningKind::kOpc};
  // EPICS's OPC UA device support reads every node, inputs on change and
  // outputs back: PINI would only process a record before its first value
  // came (an output then writes its unread value), and a write-only node is
  // refused when its record is written.
  const bool opcua = opcua_mode(s);
  if (opcua) s.write_only = n == 2;
  if (named && n == 2) {
    if (!opcua) {
      report_at(group, "WARNING: EPICS doesn't support write-only (%s). Use R/W instead.\n", name);
      count_check_warning(s.options);
    }
  } else if (named && n != 1 && n != 3) {
    report_at(group, "WARNING: Unrecognized OPC access right %s (%s). Use R/W instead.\n", value,
              name);
    count_check_warning(s.options);
  }
  if (set_known_field(t, kReadonly, flag, Texts::kLasting, s.group_start) == nullptr && named) {
    report_at({.at = s.group_start}, "ERROR: Unable to add in/out type for %s.\n", name);
  }
  if (set_known_field(t, kPini, opcua ? "0" : flag, Texts::kLasting, s.group_start) == nullptr &&
      named) {
    report_at({.at = s.group_start}, "ERROR: Unable to add PINI for %s.\n", name);
  }
}

void set_opc_property(ScannerState& s, int number, std::string_view value, Texts texts) {
  const FieldNameClass& property = kProperties[number - 100];
  if (set_known_field(s.record_template.get(), property, value, texts, s.group_start) == nullptr &&
      s.record_name_held) {
    report_at({.at = s.group_start}, "ERROR: Unable to add %s:%s for %s.\n", property.listed, value,
              s.record_name);
  }
}

namespace {

// The command as it is compared and reported: in upper case. It is kept as
// written and raised only for a message.
bool command_is(std::string_view command, std::string_view upper) {
  if (command.size() < upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    if (ascii_upper(command[i]) != upper[i]) return false;
  }
  return true;
}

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

// At a group's second colon.
void apply_opc_group(ScannerState& s) {
  const std::string_view command = s.opc_command.view();
  const std::string_view value = s.opc_value.view();
  const bool named = s.record_name_held;
  const MessageSource group{.at = s.group_start, .kind = WarningKind::kOpc};
  if (command.size() == 3 && command_is(command, "OPC")) return;
  const size_t bracket = command_is(command, "OPC_PR") ? command.find('[', 6) : command.npos;
  if (bracket == command.npos) {
    if (named) {
      report_at(group, "WARNING: Unrecognized OPC command %s for %s.\n", raised(command).view,
                s.record_name);
      count_check_warning(s.options);
    }
    return;
  }
  const int number = read_int(command.substr(bracket + 1));
  if (number == 5) {
    apply_access_right(s, value);
  } else if (number >= 100 && number <= 107) {
    set_opc_property(s, number, value, texts_of(s.opc_value));
  } else if (named) {
    report_at(group, "WARNING: Unrecognized OPC property %s for %s.\n", raised(command).view,
              s.record_name);
    count_check_warning(s.options);
  }
}

// Where the text of a command or value piece ends: at a ':' or ')', at a
// "*)", or at the token's end.
const char* group_text_end(const ScannerState& s) {
  for (const char* p = s.cursor; p != s.token_end; ++p) {
    if (has_class(*p, kColon | kCloseParen | kStar) && (*p != '*' || closes_comment_at(s, p))) {
      return p;
    }
  }
  return s.token_end;
}

// Appends the command or value characters of the piece and stops the piece
// where they end.
void read_group_text(ScannerState& s, BoundedText& into) {
  const char* stop = group_text_end(s);
  append_text(into, std::string_view(s.cursor, static_cast<size_t>(stop - s.cursor)));
  continue_at(s, stop);
}

}  // namespace

void read_opc_piece(ScannerState& s) {
  const char c = *s.cursor;
  if (s.group_level == 0 && c == '(') {
    s.group_level = 1;
    s.group_start = s.cursor;
    clear_text(s.opc_command);
    clear_text(s.opc_value);
    take_chars(s, 1);
  } else if (s.group_level >= 1 && c == ')') {
    s.group_level = 0;
    take_chars(s, 1);
  } else if (s.group_level >= 1 && c == ':') {
    end_texts_at(s, s.cursor);
    if (s.group_level < INT_MAX) ++s.group_level;
    if (s.group_level == 3) apply_opc_group(s);
    take_chars(s, 1);
  } else if (s.group_level == 1) {
    read_group_text(s, s.opc_command);  // its pieces joined without a blank
  } else if (s.group_level == 2) {
    // Whitespace runs inside a value become one blank.
    if (!s.opc_value.empty()) append_text(s.opc_value, " ");
    read_group_text(s, s.opc_value);
  } else {
    cut_piece(s);  // outside groups and after the second colon: passed over
  }
}

}  // namespace gvl2db
