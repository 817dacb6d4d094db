// The walk through a structured type's members.
#include "types/member_walk.h"

#include <algorithm>
#include <charconv>

#include "base/ascii.h"
#include "types/attribute_text.h"

namespace gvl2db {
namespace {

// The IEC scalar types: a member of one of them is served as a value.
bool is_scalar_name(std::string_view name) {
  static constexpr std::string_view kScalars[] = {
      "BOOL", "BIT",         "BYTE",  "WORD", "DWORD", "LWORD", "SINT",          "USINT", "INT",
      "UINT", "DINT",        "UDINT", "LINT", "ULINT", "REAL",  "LREAL",         "TIME",  "LTIME",
      "TOD",  "TIME_OF_DAY", "LTOD",  "DATE", "LDATE", "DT",    "DATE_AND_TIME", "LDT"};
  for (const std::string_view s : kScalars) {
    if (same_text_ignoring_case(name, s)) return true;
  }
  // Matching the prefix lets a length follow the name, as in STRING(20).
  return starts_with_ignoring_case(name, "STRING") || starts_with_ignoring_case(name, "WSTRING");
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// Accepts null, so a result of find_type can be passed in unchecked.
bool gives_members(const TypeDef* t) {
  return t != nullptr && (t->kind == TypeKind::kStruct || t->kind == TypeKind::kUnion ||
                          t->kind == TypeKind::kFunctionBlock);
}

// An index as a name part: zero-padded to `digits`, a sign before a negative one.
std::string index_part(long long index, int digits) {
  // The sign is not counted in the width: with two digits, 3 gives ":03" and -2 gives ":-02".
  char text[24];
  const long long magnitude = index < 0 ? -index : index;
  char* end = std::to_chars(text, text + sizeof text, magnitude).ptr;
  std::string part(index < 0 ? ":-" : ":");
  for (int n = static_cast<int>(end - text); n < digits; ++n) part.push_back('0');
  part.append(text, static_cast<size_t>(end - text));
  return part;
}

// Counts decimal digits without the sign: 0 gives 1, 11 gives 2, -10 gives 2.
int digits_of(long long n) {
  int d = 1;
  for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++d;
  return d;
}

// The type without a string's length, upper case: STRING(20) is a STRING.
std::string scalar_type_of(std::string_view name) {
  // With no bracket the search gives npos and the whole name is kept. The loop below then drops
  // the blank left by "STRING (20)".
  std::string type = upper(name.substr(0, name.find_first_of("([")));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return type;
}

// The linked flag is set even when no type is found, so the walk takes a null def as the answer
// and does not search again.
void link_spec(const TypeTable& table, TypeSpec& spec) {
  spec.def = find_type(table, spec.name);
  spec.scalar = is_scalar_name(spec.name);
  spec.scalar_type = scalar_type_of(spec.name);
  spec.linked = true;
}

// State of one walk, shared by the mutually recursive functions below. The suffixes, path and
// holding grow on the way down, and each function cuts back what it added before it returns, so a
// sibling starts from its parent's state. The references are the arguments of walk_members and are
// used only while it runs.
struct Walk {
  const TypeTable& table;
  std::string_view variable;
  const MessageSource& about;
  const WalkOptions& options;
  const std::function<void(const MemberLeaf&)>& leaf;
  WalkResult result;
  MemberLeaf at;                        // the member being walked
  std::vector<const TypeDef*> holding;  // the types being walked, outer first
  bool stopped = false;                 // kMaxMemberRecords were met
};

// What a message about the member being walked points at: its declaration
// in its type, or the variable's for the variable itself.
MessageSource about_member(const Walk& w) {
  MessageSource m = w.about;
  if (!w.at.path.empty()) m.in_file = &w.at.path.back()->place.fixed;
  return m;
}

// The member's name as messages give it: VARIABLE.member[3].inner.
std::string member_text(const Walk& w) {
  return std::string(w.variable) + w.at.item_suffix;
}

// The count goes up before the quiet test, so a quiet walk reports the same totals as one that
// writes messages.
void warn(Walk& w, std::string_view type, bool pointer) {
  ++w.result.warnings;
  if (w.options.quiet) return;
  const std::string member = member_text(w);
  if (pointer) {
    report_at(
        about_member(w),
        check_warning(
            "WARNING: Member %s of type %s is left out: a pointer or reference has no value to "
            "publish.\n"),
        std::string_view(member), type);
  } else {
    report_at(
        about_member(w),
        check_warning("WARNING: Member %s of type %s is left out: the run defines no such type.\n"),
        std::string_view(member), type);
  }
}

// Declared ahead because the walk is a cycle: walk_spec calls walk_named, which calls
// walk_type_members, which comes back here for each member.
void walk_spec(Walk& w, const TypeSpec& spec, size_t dimension);

// The members of `type`, a base's first.
void walk_type_members(Walk& w, const TypeDef& type) {
  // A base adds nothing to the suffixes or the path, so its members are named as if declared in
  // the derived type. If the base gives no members there is a warning, and the type's own members
  // are still walked.
  if (!type.base.empty()) {
    const TypeDef* base = find_type(w.table, type.base);
    if (gives_members(base)) {
      walk_type_members(w, *base);
    } else {
      warn(w, type.base, false);
    }
  }
  for (const TypeMember& m : type.members) {
    // Leaves out the member with everything below it, without a message or a count.
    if (m.hidden || m.excluded) continue;
    const size_t name_size = w.at.name_suffix.size();
    const size_t item_size = w.at.item_suffix.size();
    w.at.name_suffix += ':';
    bool given = m.name_given;
    // A stored name part is used with its stored flag; an empty one is worked out here, which also
    // sets given. For fPressure without a NAME the part is "FPRESSURE", or "fPressure" with
    // names_as_declared.
    const std::string part = m.name_part.empty() ? member_name_part(m, given) : m.name_part;
    w.at.name_suffix += w.options.names_as_declared && !given ? m.name : part;
    w.at.item_suffix += '.';
    w.at.item_suffix += m.name;
    w.at.path.push_back(&m);
    walk_spec(w, m.type, 0);
    w.at.path.pop_back();
    w.at.name_suffix.resize(name_size);
    w.at.item_suffix.resize(item_size);
  }
}

// A named type with no dimensions left.
void walk_named(Walk& w, const TypeSpec& spec) {
  // Tested before the type is looked up, so a pointer to a structure is not followed into its
  // members.
  if (spec.pointer) {
    warn(w, spec.text, true);
    return;
  }
  const TypeDef* type = spec.linked ? spec.def : find_type(w.table, spec.name);
  if (type != nullptr && (type->kind == TypeKind::kAlias || type->kind == TypeKind::kEnum)) {
    for (const TypeDef* h : w.holding) {
      if (h == type) return;  // an alias of itself serves nothing
    }
    w.holding.push_back(type);
    // Saved and put back so that members walked later are not taken for members of this
    // enumeration.
    const TypeDef* enumeration = w.at.enumeration;
    if (type->kind == TypeKind::kEnum) w.at.enumeration = type;
    // Goes back through walk_spec because an alias may have dimensions or a range of its own.
    walk_spec(w, type->alias, 0);
    w.at.enumeration = enumeration;
    w.holding.pop_back();
    return;
  }
  if (gives_members(type)) {
    // The list holds just the types now being walked, so two sibling members of one type are fine,
    // while A holding B holding A is caught at the second A.
    for (const TypeDef* h : w.holding) {
      if (h != type) continue;
      ++w.result.errors;
      if (!w.options.quiet) {
        const std::string member = member_text(w);
        report_at(about_member(w), check_error("ERROR: Type %s holds itself (%s): left out.\n"),
                  std::string_view(type->name), std::string_view(member));
      }
      return;
    }
    // The path counts members, not aliases or array levels. It is empty for the variable itself,
    // so a structure reached through 16 members is not entered.
    if (static_cast<int>(w.at.path.size()) >= kMaxNesting) {
      ++w.result.errors;
      if (!w.options.quiet) {
        const std::string member = member_text(w);
        report_at(about_member(w),
                  check_error("ERROR: Members of %s nest deeper than %d levels: left out.\n"),
                  std::string_view(member), kMaxNesting);
      }
      return;
    }
    w.holding.push_back(type);
    walk_type_members(w, *type);
    w.holding.pop_back();
    return;
  }
  // Reached when the name led to no alias, enumeration or type with members, so it has to be a
  // built-in scalar to get a record.
  if (!(spec.linked ? spec.scalar : is_scalar_name(spec.name))) {
    warn(w, spec.name.empty() ? spec.text : spec.name, false);
    return;
  }
  // Tested before counting, so exactly kMaxMemberRecords leaves are given. The next one sets
  // stopped, which makes later walk_spec calls return at once, so this error is reported a single
  // time.
  if (w.result.records == kMaxMemberRecords) {
    w.stopped = true;
    ++w.result.errors;
    if (!w.options.quiet) {
      report_at(
          w.about,
          check_error("ERROR: %s gives more than %d member records: the rest are left out.\n"),
          w.variable, kMaxMemberRecords);
    }
    return;
  }
  ++w.result.records;
  w.at.type = spec.linked ? spec.scalar_type : scalar_type_of(spec.name);
  // Already filled when one record stands for a whole array; otherwise the declared type is the
  // name itself.
  if (w.at.declared.empty()) w.at.declared = spec.name;
  // The callback gets a reference to the walk's own working state, which changes right after, so
  // it must copy what it wants to keep.
  w.leaf(w.at);
  w.at.declared.clear();
}

// The bounds of one dimension, or an error naming the bound.
bool dimension_bounds(Walk& w, const ArrayDimension& d, long long& low, long long& high) {
  // Reads low, then high, and stops at the first that cannot be read, so an array with two bad
  // bounds gives one error.
  for (const ArrayBound* b : {&d.low, &d.high}) {
    if (bound_value(w.table, *b, b == &d.low ? low : high)) continue;
    ++w.result.errors;
    if (!w.options.quiet) {
      const std::string member = member_text(w);
      report_at(
          about_member(w),
          check_error(
              "ERROR: Array bound %s of %s is neither an integer nor a constant of the lists, "
              "nor a sum or difference of them: left out.\n"),
          std::string_view(b->text), std::string_view(member));
    }
    return false;
  }
  return true;
}

void walk_spec(Walk& w, const TypeSpec& spec, size_t dimension) {
  if (w.stopped) return;
  // All dimensions have been used up, or there were none: what remains is the named type.
  if (dimension == spec.dimensions.size()) {
    // The outermost range wins: one set by a member's own declaration is not replaced by that of
    // the alias it names. It is cleared afterwards so that the next member does not inherit it.
    if (w.at.has_range == false && spec.has_range) {
      w.at.has_range = true;
      w.at.range_low = spec.range_low;
      w.at.range_high = spec.range_high;
      walk_named(w, spec);
      w.at.has_range = false;
    } else {
      walk_named(w, spec);
    }
    return;
  }
  long long low = 0;
  long long high = 0;
  if (!dimension_bounds(w, spec.dimensions[dimension], low, high)) return;
  // The copy without dimensions stands for one element, and it keeps the linked fields of the
  // original.
  TypeSpec element = spec;
  element.dimensions.clear();
  const bool structured = is_structured(w.table, element);
  if (!structured && !w.options.scalar_arrays) {
    // One record holds the whole array: its type with the bounds counted.
    if (spec.dimensions.size() == 1 && !spec.pointer) {
      // With nMax = 12, ARRAY[0..nMax-1] OF INT becomes "ARRAY[0..11] OF INT". Several dimensions,
      // or pointers, keep the text as written.
      w.at.declared =
          "ARRAY[" + std::to_string(low) + ".." + std::to_string(high) + "] OF " + spec.name;
    } else {
      w.at.declared = spec.text;
    }
    walk_named(w, element);
    return;
  }
  if (structured && !w.options.struct_arrays) {
    ++w.result.errors;
    if (!w.options.quiet) {
      const std::string member = member_text(w);
      report_at(
          about_member(w),
          check_error(
              "ERROR: Array %s of structures has no element nodes on TwinCAT's OPC UA server "
              "unless its LegacyArrayHandling option is set: give --opcua-array-elements when "
              "it is.\n"),
          std::string_view(member));
    }
    return;
  }
  // Limits this one dimension: 0..65535 is just allowed, and 5..4 is refused as empty. The product
  // of several dimensions is held down by kMaxMemberRecords instead.
  if (high - low + 1 > kMaxArrayElements || high < low) {
    ++w.result.errors;
    if (!w.options.quiet) {
      const std::string member = member_text(w);
      report_at(about_member(w),
                check_error(
                    "ERROR: Array %s has bounds %lld..%lld: at most %lld elements get records.\n"),
                std::string_view(member), low, high, kMaxArrayElements);
    }
    return;
  }
  // The wider bound sets the width for all elements, so 0..11 gives ":00" to ":11" and the names
  // have equal length.
  const int digits = std::max(digits_of(low), digits_of(high));
  const size_t name_size = w.at.name_suffix.size();
  const size_t item_size = w.at.item_suffix.size();
  for (long long i = low; i <= high; ++i) {
    w.at.name_suffix += index_part(i, digits);
    // The item's index: "[3]", several dimensions "[1,3]".
    if (dimension == 0) {
      w.at.item_suffix += '[';
    } else {
      // Replaces the ']' written by the dimension before, so "[1]" grows to "[1,3]". An array
      // reached through an alias starts again at dimension 0 and gives "[1][3]".
      w.at.item_suffix.back() = ',';
    }
    w.at.item_suffix += std::to_string(i);
    w.at.item_suffix += ']';
    walk_spec(w, spec, dimension + 1);
    w.at.name_suffix.resize(name_size);
    // In an inner dimension this leaves the comma in place for the next index; the outer
    // dimension's own cut removes it.
    w.at.item_suffix.resize(item_size);
  }
}

}  // namespace

void link_types(TypeTable& table) {
  for (const auto& type : table.types) {
    // The table owns its types; linking fills in what the walk would find.
    TypeDef& t = *type;
    link_spec(table, t.alias);
    for (TypeMember& m : t.members) link_spec(table, m.type);
  }
}

std::string member_name_part(const TypeMember& member, bool& given) {
  std::string part = upper(member.name);
  given = false;
  // There is no early exit, so the last NAME wins, both within a comment and across several.
  for (const std::string& comment : member.record_comments) {
    for (const AttributeText& pair : read_record_pairs(comment)) {
      if (!same_text_ignoring_case(pair.name, "NAME")) continue;
      part = pair.value;
      given = true;
    }
  }
  return part;
}

const TypeSpec* scalar_alias(const TypeTable& table, std::string_view name) {
  const TypeSpec* found = nullptr;
  // The hop limit also ends a chain of aliases that leads back to itself.
  for (int hops = 0; hops < kMaxNesting; ++hops) {
    const TypeDef* t = find_type(table, name);
    if (t == nullptr || (t->kind != TypeKind::kAlias && t->kind != TypeKind::kEnum)) break;
    found = &t->alias;
    name = t->alias.name;
    // An array or pointer ends the search, and the test below then gives null for it.
    if (!found->dimensions.empty() || found->pointer) break;
  }
  // The result points into the table, so it is valid only as long as the table's type is. A name
  // that is itself a scalar, such as INT, gives null unless the table defines it.
  return found != nullptr && found->dimensions.empty() && !found->pointer &&
                 is_scalar_name(found->name)
             ? found
             : nullptr;
}

bool is_structured(const TypeTable& table, const TypeSpec& spec) {
  if (spec.pointer) return false;
  std::string_view name = spec.name;
  // Follows aliases by name without looking at their dimensions, so an alias of an array of
  // structures counts as structured. The limit ends circular aliases with false.
  for (int hops = 0; hops < kMaxNesting; ++hops) {
    const TypeDef* t = find_type(table, name);
    if (t == nullptr) return false;
    if (gives_members(t)) return true;
    if (t->kind != TypeKind::kAlias || t->alias.pointer) return false;
    name = t->alias.name;
  }
  return false;
}

WalkResult walk_members(const TypeTable& table, const TypeSpec& spec, std::string_view variable,
                        const MessageSource& about, const WalkOptions& options,
                        const std::function<void(const MemberLeaf&)>& leaf) {
  // The values follow the order of Walk's fields, so reordering those fields means changing this
  // line too.
  Walk w{table, variable, about, options, leaf, {}, {}, {}};
  walk_spec(w, spec, 0);
  return w.result;
}

}  // namespace gvl2db
