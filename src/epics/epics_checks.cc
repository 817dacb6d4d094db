// The EPICS checks, with the rules of EPICS base 7.0's loader as measured on
// a 64-bit Linux host (dbPutString and the epicsParse functions behind it).
#include "epics/epics_checks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/char_class.h"
#include "base/messages.h"
#include "base/shown_text.h"
#include "epics/embedded_dbd.h"
#include "records/macro_reference.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

// The most of a text the conversions read: a field value holds at most 100
// bytes, the link's address at most 632.
constexpr size_t kMostRead = 1024;

// A zero-ended copy of a text (its first kMostRead bytes), as the C
// library's conversions read it.
struct ZeroEnded {
  char text[kMostRead + 1];
  explicit ZeroEnded(std::string_view t) {
    t = t.substr(0, kMostRead);
    std::memcpy(text, t.data(), t.size());
    text[t.size()] = '\0';
  }
};

// After a conversion that stopped at `end`: white space, then nothing.
bool only_space_after(const char* end) {
  while (has_class(*end, kSpace)) ++end;
  return *end == '\0';
}

// An integer as strtoll or strtoull reads it (base 0: decimal, 0x
// hexadecimal, a leading 0 octal), within the range of the 64-bit type.
// EPICS then cuts it to the field's width without a word.
bool takes_integer(std::string_view value, bool is_signed) {
  const ZeroEnded copy(value);
  const char* text = copy.text;
  char* end = nullptr;
  errno = 0;
  if (is_signed) {
    std::strtoll(text, &end, 0);
  } else {
    std::strtoull(text, &end, 0);
  }
  return end != text && errno != ERANGE && only_space_after(end);
}

// A floating-point number as strtod or strtof reads it; a value too large or
// too small for the type (denormal numbers included) is refused.
bool takes_floating(std::string_view value, bool is_float) {
  const ZeroEnded copy(value);
  const char* text = copy.text;
  char* end = nullptr;
  errno = 0;
  if (is_float) {
    std::strtof(text, &end);
  } else {
    std::strtod(text, &end);
  }
  return end != text && errno != ERANGE && only_space_after(end);
}

// "; the choices are "A", "B"" for a menu of at most 16 choices, else empty,
// in `hint` (its room kept from one warning to the next).
std::string_view choices_hint(const DbdMenu& menu, std::string& hint) {
  constexpr size_t kMostChoices = 16;
  hint.clear();
  if (menu.choices.empty() || menu.choices.size() > kMostChoices) return hint;
  hint = "; the choices are ";
  for (size_t i = 0; i < menu.choices.size(); ++i) {
    if (i > 0) hint += ", ";
    hint += '"';
    append_shown(hint, menu.choices[i]);
    hint += '"';
  }
  return hint;
}

bool same_bytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Whether the record type of index `index` and `mapped` are of one pair of
// the eighteen (record_type_index(mapped) / 2 == index / 2).
bool same_pair(int index, std::string_view mapped) {
  return index >= 0 && (same_bytes(mapped, record_type_name(index & ~1)) ||
                        same_bytes(mapped, record_type_name(index | 1)));
}

// What the checks learnt of the record type of index `index` (finding its
// definition and its table at its first record), or none for a type not of
// the eighteen.
EpicsTypeFields* learnt_type(EpicsChecks& checks, int index) {
  if (index < 0 || index >= kEpicsRecordTypes) return nullptr;
  if (checks.types == nullptr)
    checks.types = std::make_unique<EpicsTypeFields[]>(kEpicsRecordTypes);
  EpicsTypeFields& t = checks.types[index];
  if (!t.looked_up) {
    t.definition = find_record_type(*checks.definitions, record_type_name(index));
    if (t.definition != nullptr) t.table = embedded_field_rules(*checks.definitions, *t.definition);
    t.looked_up = true;
  }
  return &t;
}

// The rule of column `column` worked out from `type` at its first use.
[[gnu::noinline]] const EpicsFieldRule& learnt_rule(EpicsColumn& c, const DbdRecordType& type,
                                                    const Field& f) {
  if (!c.known) {
    c.rule = epics_field_rule(type, f.name);
    c.known = true;
  }
  return c.rule;
}

// The rule of column `column` of the record type, as the table gives it or
// as worked out from `type` at its first use.
const EpicsFieldRule& column_rule(EpicsTypeFields& learnt, const DbdRecordType& type,
                                  const Field& f, int column) {
  if (learnt.table != nullptr) return learnt.table[column];
  return learnt_rule(learnt.columns[column], type, f);
}

// The rule of field `f` in record type `type`: of its column, through what
// the checks learnt; of a name of no column (or a type not of the
// eighteen), worked out each time.
EpicsFieldRule rule_of(EpicsTypeFields* learnt, const DbdRecordType& type, const Field& f,
                       int column, bool hint = true) {
  if (learnt == nullptr || column < 0) return epics_field_rule(type, f.name, hint);
  return column_rule(*learnt, type, f, column);
}

// The record being judged, with what the checks know of its type.
struct Judged {
  EpicsChecks& checks;
  const EpicsRecord& r;
  const EpicsDeclaration& declaration;
  EpicsTypeFields* learnt;
  const DbdRecordType& type;
};

// The field checks for one field, by its rule; gives whether one warned.
bool judge_field(const Judged& j, const Field& f, const EpicsFieldRule& rule) {
  const DbdDefinitions& d = *j.checks.definitions;
  const EpicsRecord& r = j.r;
  const MessageSource about{.at = f.place != nullptr ? f.place : r.place,
                            .record = r.channel,
                            .kind = WarningKind::kEpics};
  if (!rule.exists) {
    const std::string_view iec_type =
        j.declaration.iec_type.data() != nullptr ? j.declaration.iec_type : "?";
    if (rule.nearest != nullptr) {
      report_at(about,
                check_warning(
                    "WARNING: EPICS field %s in %s: record type %s (of %s) has no such field (%s); "
                    "did you mean %s?\n"),
                f.name, r.channel, r.type, iec_type, f.value, rule.nearest);
    } else {
      report_at(
          about,
          check_warning(
              "WARNING: EPICS field %s in %s: record type %s (of %s) has no such field (%s).\n"),
          f.name, r.channel, r.type, iec_type, f.value);
    }
    return true;
  }
  if (rule.type == DbfType::kNoaccess) {
    report_at(about,
              check_warning(
                  "WARNING: EPICS field %s in %s: record type %s does not let a database set it "
                  "(%s).\n"),
              f.name, r.channel, r.type, f.value);
    return true;
  }
  if (f.value.empty() || holds_macro_reference(f.value)) return false;
  switch (rule.type) {
    case DbfType::kDevice:
      if (d.any_device && !has_device_choice(j.type, f.value)) {
        report_at(
            about,
            check_warning("WARNING: EPICS field %s in %s: no device() line of the EPICS database "
                          "definitions provides it for record type %s (%s).\n"),
            f.name, r.channel, r.type, f.value);
        return true;
      }
      return false;
    case DbfType::kInlink:
      // iocInit converts DOL as a plain link, never as the device's address.
      if (f.value[0] == '@' && f.name == "DOL") {
        report_at(
            about,
            check_warning(
                "WARNING: EPICS record %s: EPICS 7's iocInit refuses the device address in DOL "
                "(%s); --out-links writes it in OUT.\n"),
            r.channel, f.value);
        return true;
      }
      return false;
    case DbfType::kString:
      if (rule.size > 0 && f.value.size() >= static_cast<size_t>(rule.size)) {
        report_at(
            about,
            check_warning(
                "WARNING: EPICS field %s in %s: longer than the %d characters it holds (%s).\n"),
            f.name, r.channel, rule.size - 1, f.value);
        return true;
      }
      return false;
    case DbfType::kMenu:
      if (rule.menu >= 0 && !epics_takes_menu_value(d.menus[rule.menu], f.value)) {
        const DbdMenu& menu = d.menus[rule.menu];
        report_at(
            about,
            check_warning(
                "WARNING: EPICS field %s in %s: neither a choice of menu %s nor an index EPICS "
                "takes (%s)%s.\n"),
            f.name, r.channel, menu.name.data(), f.value,
            RawText{choices_hint(menu, j.checks.hint)});
        return true;
      }
      return false;
    default:
      if (!epics_takes_number(rule.type, f.value)) {
        report_at(
            about,
            check_warning("WARNING: EPICS field %s in %s: not a value EPICS reads as %s (%s).\n"),
            f.name, r.channel, dbf_type_name(rule.type), f.value);
        return true;
      }
      return false;
  }
}

// Whether the value of `f` passes at a glance, before judge_field: a
// string that fits, a link other than a device address in DOL, an enum.
bool passes_at_once(const Field& f, const EpicsFieldRule& rule) {
  switch (rule.type) {
    case DbfType::kString:
      return rule.size <= 0 || f.value.size() < static_cast<size_t>(rule.size);
    case DbfType::kInlink:
      return f.value.empty() || f.value[0] != '@' || !same_bytes(f.name, "DOL");
    case DbfType::kEnum:
    case DbfType::kOutlink:
    case DbfType::kFwdlink:
      return true;
    default:
      return false;
  }
}

// Whether `value` is the last value that passed the checks of column `c`,
// byte by byte (the values are short: a call of memcmp costs more).
bool passed_before(const EpicsColumn& c, std::string_view value) {
  if (!c.passed_known || c.passed_length != value.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    if (c.passed[i] != value[i]) return false;
  }
  return true;
}

// judge_field for a field of column `column`; a value of a menu, device or
// number field that passes is kept as the column's last value that passed.
[[gnu::noinline]] bool judge_column(const Judged& j, const Field& f, const EpicsFieldRule& rule,
                                    EpicsColumn& c) {
  const bool warned = judge_field(j, f, rule);
  if (!warned && f.value.size() <= kMostPassedValue) {
    std::memcpy(c.passed, f.value.data(), f.value.size());
    c.passed_length = static_cast<uint8_t>(f.value.size());
    c.passed_known = true;
  }
  return warned;
}

// The checks of a field of no column, or of a record type not of the
// eighteen: its rule worked out each time.
[[gnu::noinline]] bool judge_other_field(const Judged& j, const Field& f) {
  return judge_field(j, f, epics_field_rule(j.type, f.name));
}

// The checks of one field; gives whether one warned. A value that passes at
// a glance passes without judge_field, and so does a value of a menu,
// device or number field that passed the checks of that column of the
// record type just before (the values repeat from record to record: TSE,
// PINI, DTYP, SCAN): the verdict depends on the record type, the field and
// the value alone, and a value that passes prints nothing.
[[gnu::always_inline]] inline bool check_field(const Judged& j, const Field& f) {
  const int column = rule_column(f);
  if (j.learnt == nullptr || column < 0) return judge_other_field(j, f);
  const EpicsFieldRule& rule = column_rule(*j.learnt, j.type, f, column);
  if (!rule.exists || rule.type == DbfType::kNoaccess) return judge_field(j, f, rule);
  if (passes_at_once(f, rule)) return false;
  if (rule.type == DbfType::kString || rule.type == DbfType::kInlink) {
    return judge_field(j, f, rule);
  }
  EpicsColumn& c = j.learnt->columns[column];
  return !passed_before(c, f.value) && judge_column(j, f, rule, c);
}

// The index of the record's type: as carried, else by its name.
int type_index_of(const EpicsRecord& r) {
  return r.type_index >= 0 ? r.type_index : record_type_index(r.type);
}

}  // namespace

bool epics_takes_number(DbfType type, std::string_view text) {
  switch (type) {
    case DbfType::kChar:
    case DbfType::kShort:
    case DbfType::kLong:
    case DbfType::kInt64:
      return takes_integer(text, true);
    case DbfType::kUchar:
    case DbfType::kUshort:
    case DbfType::kUlong:
    case DbfType::kUint64:
      return takes_integer(text, false);
    case DbfType::kFloat:
      return takes_floating(text, true);
    case DbfType::kDouble:
      return takes_floating(text, false);
    default:
      return true;
  }
}

bool epics_takes_menu_value(const DbdMenu& menu, std::string_view value) {
  if (is_dbd_choice(menu, value)) return true;
  // An index: read as a 16-bit unsigned number (strtoull, base 0, negative
  // numbers wrapping), refused when it does not fit. EPICS 7.0 then takes
  // every index up to the number of choices (one past the last choice) and
  // 65535 (-1), and refuses the rest.
  const ZeroEnded copy(value);
  const char* text = copy.text;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 0);
  if (end == text || errno == ERANGE || !only_space_after(end)) return false;
  if (v > 0xffff && v <= ~0xffffULL) return false;
  const unsigned index = static_cast<unsigned>(v & 0xffff);
  return index <= menu.choices.size() || index == 0xffff;
}

EpicsFieldRule look_up_epics_field(EpicsChecks& checks, std::string_view type, const Field& f,
                                   bool hint) {
  EpicsTypeFields* learnt = learnt_type(checks, record_type_index(type));
  const DbdRecordType* definition =
      learnt != nullptr ? learnt->definition : find_record_type(*checks.definitions, type);
  if (definition == nullptr) return {};
  EpicsFieldRule rule = rule_of(learnt, *definition, f, rule_column(f), hint);
  if (!hint) rule.nearest = nullptr;
  return rule;
}

int check_epics_record(EpicsChecks& checks, const EpicsRecord& r,
                       const EpicsDeclaration& declaration) {
  int warnings = 0;
  const int index = type_index_of(r);
  const MessageSource about{.at = r.place, .record = r.channel, .kind = WarningKind::kEpics};
  if (r.repeated) {
    report_at(
        about,
        check_warning(
            "WARNING: EPICS record %s: written again with record type %s; EPICS merges the two, "
            "later fields win.\n"),
        r.channel, r.type);
    ++warnings;
  }
  if (declaration.iec_type.data() != nullptr && declaration.iec_mapped_type.data() != nullptr &&
      same_pair(index, declaration.iec_mapped_type) &&
      !select_record_type(declaration.iec_type).recognised) {
    report_at(
        about,
        check_warning(
            "WARNING: EPICS record %s: IEC type %s of %s has no EPICS counterpart, written as "
            "%s.\n"),
        r.channel, declaration.iec_type, declaration.variable, r.type);
    ++warnings;
  }
  EpicsTypeFields* learnt = checks.definitions != nullptr ? learnt_type(checks, index) : nullptr;
  const DbdRecordType* type = learnt != nullptr ? learnt->definition
                              : checks.definitions != nullptr
                                  ? find_record_type(*checks.definitions, r.type)
                                  : nullptr;
  if (type == nullptr) {
    report_at(about,
              check_warning("WARNING: EPICS record %s: record type %s is not in the EPICS database "
                            "definitions.\n"),
              r.channel, r.type);
    ++warnings;
  } else {
    const Judged j{checks, r, declaration, learnt, *type};
    for (const Field& f : r.lines) warnings += check_field(j, f) ? 1 : 0;
    for (const Field& f : r.fields) warnings += check_field(j, f) ? 1 : 0;
  }
  return warnings;
}

}  // namespace gvl2db
