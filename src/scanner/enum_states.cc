// The state fields of an enumeration's record, and the limits they set.
#include "scanner/enum_states.h"

#include <charconv>
#include <string>

#include "base/ascii.h"
#include "epics/dbd_reader.h"
#include "epics/epics_checks.h"

namespace gvl2db {
namespace {

// Turns an enumeration into the state names and values of a multi-state record, or settles on a
// plain integer record when they do not fit. enumeration_named finds the type through its aliases,
// and state_field_bytes gives the room for a name. set_enum_states tests the count and the values
// before it sets a field, so an enumeration that does not fit leaves the record's state fields as
// they were. The two name tables run in parallel: entry i of each belongs to component i.
constexpr std::string_view kStateNames[kMostStates] = {
    "ZRST", "ONST", "TWST", "THST", "FRST", "FVST", "SXST", "SVST",
    "EIST", "NIST", "TEST", "ELST", "TVST", "TTST", "FTST", "FFST"};
constexpr std::string_view kValueNames[kMostStates] = {
    "ZRVL", "ONVL", "TWVL", "THVL", "FRVL", "FVVL", "SXVL", "SVVL",
    "EIVL", "NIVL", "TEVL", "ELVL", "TVVL", "TTVL", "FTVL", "FFVL"};

// Signed and unsigned 32-bit values are both taken: -2147483648 to 4294967295.
constexpr long long kLowestValue = -0x80000000LL;
constexpr long long kHighestValue = 0xFFFFFFFFLL;

bool is_64_bit(std::string_view base) {
  return same_text_ignoring_case(base, "LINT") || same_text_ignoring_case(base, "ULINT") ||
         same_text_ignoring_case(base, "LWORD");
}

// A value as EPICS's loader reads it into a 32-bit state value: a negative
// one as its two's complement (-1 loads as 0xFFFFFFFF, 4294967295).
std::string value_text(long long value) {
  // The range test has already passed, so adding 2^32 once is enough: -2147483648 becomes
  // 2147483648.
  if (value < 0) value += kHighestValue + 1;
  char text[24];
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, static_cast<size_t>(end - text));
}

}  // namespace

const TypeDef* enumeration_named(const TypeTable& table, std::string_view name) {
  // The limit on hops ends a circle of aliases that name each other; the result is then none.
  for (int hops = 0; hops < 16; ++hops) {
    const TypeDef* t = find_type(table, name);
    if (t == nullptr || (t->kind != TypeKind::kAlias && t->kind != TypeKind::kEnum)) break;
    if (t->kind == TypeKind::kEnum) return t;
    // An alias of an array or of a pointer does not stand for a single enumeration value, so the
    // search ends with none.
    if (!t->alias.dimensions.empty() || t->alias.pointer) break;
    name = t->alias.name;
  }
  return nullptr;
}

int state_field_bytes(const WriteOptions* options) {
  if (options == nullptr || options->checks == nullptr || options->checks->definitions == nullptr) {
    return kStateFieldBytes;
  }
  const DbdRecordType* mbbi = find_record_type(*options->checks->definitions, "mbbi");
  const DbdField* zrst = mbbi != nullptr ? find_dbd_field(*mbbi, "ZRST") : nullptr;
  // A size of 26 gives 25. A size of 0 or 1 would leave no room for a name, so the default is
  // used.
  return zrst != nullptr && zrst->size > 1 ? zrst->size - 1 : kStateFieldBytes;
}

EnumRecord set_enum_states(FieldTable& record, const TypeDef& e, bool opcua, int state_bytes,
                           std::string_view variable, const MessageSource& about) {
  // Without values there are no states to set; the empty record type tells the caller to find the
  // type another way.
  if (!e.values_read) return {};
  const int count = static_cast<int>(e.components.size());
  const bool wide = opcua && is_64_bit(e.alias.name);
  // For a 64-bit base type, opcua_type is a view of the enumeration's base type name, not a copy
  // of it.
  const EnumRecord plain{wide ? "int64out" : "longout",
                         wide ? std::string_view(e.alias.name) : std::string_view("DINT")};
  const std::string_view plain_pair = wide ? "int64in/int64out" : "longin/longout";
  bool fits = true;
  if (count > kMostStates) {
    fits = false;
    report_at(about,
              check_warning("WARNING: Enumeration %s has %d components, more than the 16 states "
                            "of an mbbi or mbbo record: %s is written as %s, without states.\n"),
              std::string_view(e.name), count, variable, plain_pair);
  }
  // One value out of range is enough to rule out states, so only the first is told. This runs even
  // after too many components, so both warnings can appear.
  for (const EnumComponent& c : e.components) {
    if (c.value >= kLowestValue && c.value <= kHighestValue) continue;
    fits = false;
    report_at(about,
              check_warning("WARNING: Value %lld of %s in enumeration %s is outside the 32 bits "
                            "of a state value: %s is written as %s, without states.\n"),
              c.value, std::string_view(c.name), std::string_view(e.name), variable, plain_pair);
    break;
  }
  if (!fits) return plain;
  // The count is at most 16 here, which keeps i inside both name tables.
  for (int i = 0; i < count; ++i) {
    const EnumComponent& c = e.components[static_cast<size_t>(i)];
    const std::string_view state =
        std::string_view(c.name).substr(0, static_cast<size_t>(state_bytes));
    if (state.size() < c.name.size()) {
      report_at(about,
                check_warning("WARNING: Component %s of enumeration %s is longer than the %d "
                              "bytes of a state field: cut to %s for %s.\n"),
                std::string_view(c.name), std::string_view(e.name), state_bytes, state, variable);
    }
    // Names are compared as cut, and the first match ends the search, so a component gets at most
    // one such warning. Its state is still set, equal name and all.
    for (int j = 0; j < i; ++j) {
      const std::string_view earlier = std::string_view(e.components[static_cast<size_t>(j)].name)
                                           .substr(0, static_cast<size_t>(state_bytes));
      if (earlier != state) continue;
      report_at(about,
                check_warning("WARNING: Components %s and %s of enumeration %s are the same "
                              "state %s when cut to %d bytes: %s cannot tell them apart.\n"),
                std::string_view(e.components[static_cast<size_t>(j)].name),
                std::string_view(c.name), std::string_view(e.name), state, state_bytes, variable);
      break;
    }
    set_field(&record, kStateNames[i], state, Texts::kCopy);
    set_field(&record, kValueNames[i], value_text(c.value), Texts::kCopy);
  }
  return {"mbbo", "DINT"};
}

}  // namespace gvl2db
