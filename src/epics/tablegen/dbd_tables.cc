// The generated tables' source: one constant array for each kind of element
// (choices, choice indexes, menus, fields, devices, record types, the order
// of the record types), which the views of the menus and record types cut
// into pieces, and the rules of the fields the checks judge (field_rules.h),
// a row of kRuleColumns for each record type.
#include "epics/tablegen/dbd_tables.h"

#include <cstdio>

#include "base/char_class.h"
#include "epics/field_rules.h"

namespace gvl2db {
namespace {

const char* const kDbfNames[] = {
    "kString", "kChar",   "kUchar",  "kShort",   "kUshort",  "kLong",
    "kUlong",  "kInt64",  "kUint64", "kFloat",   "kDouble",  "kEnum",
    "kMenu",   "kDevice", "kInlink", "kOutlink", "kFwdlink", "kNoaccess",
};

bool plain(char c) {
  return has_class(c, kTableLiteral);
}

// "{" piece "," ... "}" with a line feed before every eighth piece, and one
// element more than given (an empty one), so that no array is empty.
struct ArrayText {
  const char* name;  // of the array
  std::string text;
  size_t count = 0;
  explicit ArrayText(const char* array) : name(array) {}
  void add(std::string_view piece) {
    text += count % 8 == 0 ? "\n    " : " ";
    text += piece;
    text += ',';
    ++count;
  }
  void define(std::string& out, const char* type) const {
    out += "constexpr ";
    out += type;
    out += ' ';
    out += name;
    out += "[] = {";
    out += text;
    out += "\n    {}};\n\n";
  }
};

// ", {kName + first, count}": a span over the `count` elements of `array`
// that the next ones added to it will be.
void append_piece(std::string& out, const ArrayText& array, size_t count) {
  out += ", {";
  out += array.name;
  out += " + ";
  out += std::to_string(array.count);
  out += ", ";
  out += std::to_string(count);
  out += '}';
}

// "{"TEXT", size}": a string_view of `text`.
void append_view(std::string& out, std::string_view text) {
  out += '{';
  out += cxx_string_literal(text);
  out += ", ";
  out += std::to_string(text.size());
  out += '}';
}

std::string view_text(std::string_view text) {
  std::string out;
  append_view(out, text);
  return out;
}

// "{{"NAME", size}, {kA + a, count}, {kB + b, count}}": a menu or a record
// type, the elements of its two spans to be added to `a` and `b` next.
std::string entry(std::string_view name, const ArrayText& a, size_t a_count, const ArrayText& b,
                  size_t b_count) {
  std::string piece(1, '{');
  append_view(piece, name);
  append_piece(piece, a, a_count);
  append_piece(piece, b, b_count);
  return piece += '}';
}

// "  d.MEMBER = std::span(ARRAY, count);"
void append_span(std::string& out, const char* member, const ArrayText& array) {
  out += "  d.";
  out += member;
  out += " = std::span(";
  out += array.name;
  out += ", ";
  out += std::to_string(array.count);
  out += ");\n";
}

// "{{"NAME", size}, DbfType::kX, size, menu}"
std::string field_entry(const DbdField& f) {
  std::string piece(1, '{');
  append_view(piece, f.name);
  piece += ", DbfType::";
  piece += kDbfNames[static_cast<int>(f.type)];
  piece += ", ";
  piece += std::to_string(f.size);
  piece += ", ";
  piece += std::to_string(f.menu);
  return piece += '}';
}

// "{exists, DbfType::kX, size, menu, "NEAREST" or nullptr}"
std::string rule_entry(const EpicsFieldRule& r) {
  std::string piece = r.exists ? "{true, DbfType::" : "{false, DbfType::";
  piece += kDbfNames[static_cast<int>(r.type)];
  piece += ", ";
  piece += std::to_string(r.size);
  piece += ", ";
  piece += std::to_string(r.menu);
  piece += ", ";
  piece += r.nearest != nullptr ? cxx_string_literal(r.nearest) : std::string("nullptr");
  return piece += '}';
}

}  // namespace

std::string cxx_string_literal(std::string_view text) {
  std::string literal = "\"";
  for (char c : text) {
    if (plain(c)) {
      literal += c;
      continue;
    }
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
    literal += escape;
  }
  return literal + "\"";
}

std::string dbd_tables_source(const DbdDefinitions& definitions, std::string_view from) {
  ArrayText choices{"kChoices"}, sorted{"kSorted"}, menus{"kMenus"}, fields{"kFields"},
      devices{"kDevices"}, types{"kRecordTypes"}, order{"kTypeOrder"}, rules{"kFieldRules"};
  for (const DbdMenu& m : definitions.menus) {
    menus.add(entry(m.name, choices, m.choices.size(), sorted, m.sorted.size()));
    for (std::string_view c : m.choices) choices.add(view_text(c));
    for (uint32_t i : m.sorted) sorted.add(std::to_string(i));
  }
  for (const DbdRecordType& t : definitions.record_types) {
    types.add(entry(t.name, fields, t.fields.size(), devices, t.devices.size()));
    for (const DbdField& f : t.fields) fields.add(field_entry(f));
    for (std::string_view d : t.devices) devices.add(view_text(d));
    for (int column = 0; column < kRuleColumns; ++column) {
      rules.add(rule_entry(epics_field_rule(t, rule_column_name(column))));
    }
  }
  for (uint32_t i : definitions.type_order) order.add(std::to_string(i));
  std::string source = "// Generated at build time from ";
  source += from;
  source +=
      " by gvl2db_dbd_tables: its record\n// definitions as constant tables.\n"
      "#include \"epics/embedded_dbd.h\"\n\nnamespace gvl2db {\nnamespace {\n\n";
  choices.define(source, "std::string_view");
  sorted.define(source, "uint32_t");
  menus.define(source, "DbdMenu");
  fields.define(source, "DbdField");
  devices.define(source, "std::string_view");
  types.define(source, "DbdRecordType");
  order.define(source, "uint32_t");
  rules.define(source, "EpicsFieldRule");
  source += "}  // namespace\n\nDbdDefinitions embedded_dbd_definitions() {\n  DbdDefinitions d;\n";
  append_span(source, "menus", menus);
  append_span(source, "record_types", types);
  append_span(source, "type_order", order);
  source += definitions.any_device ? "  d.any_device = true;\n" : "  d.any_device = false;\n";
  source +=
      "  return d;\n}\n\n"
      "const EpicsFieldRule* embedded_field_rules(const DbdDefinitions& d, const DbdRecordType& "
      "type) {\n"
      "  if (d.record_types.data() != kRecordTypes) return nullptr;\n"
      "  return kFieldRules + (&type - kRecordTypes) * kRuleColumns;\n}\n\n"
      "}  // namespace gvl2db\n";
  return source;
}

}  // namespace gvl2db
