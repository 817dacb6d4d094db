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

bool same_pair(std::string_view a, std::string_view b) {
  const int i = record_type_index(a);
  return i >= 0 && i / 2 == record_type_index(b) / 2;
}

// What the checks learnt of the record type `type` (finding its definition
// at its first record), or none for a type not of the eighteen.
EpicsTypeFields* learnt_type(EpicsChecks& checks, std::string_view type) {
  const int i = record_type_index(type);
  if (i < 0 || i >= kEpicsRecordTypes) return nullptr;
  EpicsTypeFields& t = checks.types[i];
  if (!t.looked_up) {
    t.definition = find_record_type(*checks.definitions, type);
    t.looked_up = true;
  }
  return &t;
}

// What the checks learnt of the field `f` names in the record type, or none
// (a type not of the eighteen, a name of no list).
EpicsListedField* learnt_field(EpicsTypeFields* learnt, const Field& f) {
  return learnt != nullptr && f.listed >= 0 && f.listed < kListedNames ? &learnt->listed[f.listed]
                                                                       : nullptr;
}

EpicsFieldLookup look_up(EpicsTypeFields* learnt, const DbdRecordType& type, const Field& f,
                         bool hint = true) {
  EpicsListedField* listed = learnt_field(learnt, f);
  if (listed == nullptr) {
    const DbdField* field = find_dbd_field(type, f.name);
    return {field, field == nullptr && hint ? nearest_field_name(type, f.name) : nullptr};
  }
  EpicsListedField& l = *listed;
  if (!l.looked_up) {
    l.field = find_dbd_field(type, f.name);
    l.looked_up = true;
  }
  if (l.field == nullptr && hint && !l.nearest_looked_up) {
    l.nearest = nearest_field_name(type, f.name);
    l.nearest_looked_up = true;
  }
  return {l.field, hint ? l.nearest : nullptr};
}

// The record being judged, with what the checks know of its type.
struct Judged {
  EpicsChecks& checks;
  const EpicsRecord& r;
  const EpicsDeclaration& declaration;
  EpicsTypeFields* learnt;
  const DbdRecordType& type;
};

// The field checks for one field; gives the warnings printed.
int judge_field(const Judged& j, const Field& f) {
  const DbdDefinitions& d = *j.checks.definitions;
  const EpicsRecord& r = j.r;
  const MessageSource about{.at = f.place != nullptr ? f.place : r.place,
                            .record = r.channel,
                            .kind = WarningKind::kEpics};
  const EpicsFieldLookup found = look_up(j.learnt, j.type, f);
  const DbdField* field = found.field;
  if (field == nullptr) {
    const std::string_view iec_type =
        j.declaration.iec_type.data() != nullptr ? j.declaration.iec_type : "?";
    if (found.nearest != nullptr) {
      report_at(about,
                check_warning(
                    "WARNING: EPICS field %s in %s: record type %s (of %s) has no such field (%s); "
                    "did you mean %s?\n"),
                f.name, r.channel, r.type, iec_type, f.value, found.nearest);
    } else {
      report_at(
          about,
          check_warning(
              "WARNING: EPICS field %s in %s: record type %s (of %s) has no such field (%s).\n"),
          f.name, r.channel, r.type, iec_type, f.value);
    }
    return 1;
  }
  if (field->type == DbfType::kNoaccess) {
    report_at(about,
              check_warning(
                  "WARNING: EPICS field %s in %s: record type %s does not let a database set it "
                  "(%s).\n"),
              f.name, r.channel, r.type, f.value);
    return 1;
  }
  if (f.value.empty() || holds_macro_reference(f.value)) return 0;
  switch (field->type) {
    case DbfType::kDevice:
      if (d.any_device && !has_device_choice(j.type, f.value)) {
        report_at(
            about,
            check_warning("WARNING: EPICS field %s in %s: no device() line of the EPICS database "
                          "definitions provides it for record type %s (%s).\n"),
            f.name, r.channel, r.type, f.value);
        return 1;
      }
      return 0;
    case DbfType::kInlink:
      // iocInit converts DOL as a plain link, never as the device's address.
      if (f.value[0] == '@' && f.name == "DOL") {
        report_at(
            about,
            check_warning(
                "WARNING: EPICS record %s: EPICS 7's iocInit refuses the device address in DOL "
                "(%s); --out-links writes it in OUT.\n"),
            r.channel, f.value);
        return 1;
      }
      return 0;
    case DbfType::kString:
      if (field->size > 0 && f.value.size() >= static_cast<size_t>(field->size)) {
        report_at(
            about,
            check_warning(
                "WARNING: EPICS field %s in %s: longer than the %d characters it holds (%s).\n"),
            f.name, r.channel, field->size - 1, f.value);
        return 1;
      }
      return 0;
    case DbfType::kMenu:
      if (field->menu >= 0 && !epics_takes_menu_value(d.menus[field->menu], f.value)) {
        const DbdMenu& menu = d.menus[field->menu];
        report_at(
            about,
            check_warning(
                "WARNING: EPICS field %s in %s: neither a choice of menu %s nor an index EPICS "
                "takes (%s)%s.\n"),
            f.name, r.channel, menu.name.data(), f.value,
            RawText{choices_hint(menu, j.checks.hint)});
        return 1;
      }
      return 0;
    default:
      if (!epics_takes_number(field->type, f.value)) {
        report_at(
            about,
            check_warning("WARNING: EPICS field %s in %s: not a value EPICS reads as %s (%s).\n"),
            f.name, r.channel, dbf_type_name(field->type), f.value);
        return 1;
      }
      return 0;
  }
}

// judge_field, but a value that passed the checks of a listed field of the
// record type just before passes again without them: the verdict depends
// on the record type, the field and the value alone, and a value that
// passes prints nothing.
int check_field(const Judged& j, const Field& f) {
  EpicsListedField* listed = learnt_field(j.learnt, f);
  if (listed != nullptr && listed->passed_known && listed->passed_value() == f.value) return 0;
  const int warnings = judge_field(j, f);
  if (listed != nullptr && warnings == 0 && f.value.size() <= kMostPassedValue) {
    std::memcpy(listed->passed, f.value.data(), f.value.size());
    listed->passed_length = static_cast<uint8_t>(f.value.size());
    listed->passed_known = true;
  }
  return warnings;
}

}  // namespace

// The edits between a and b (optimal string alignment), or 3 when more
// than two. Only the cells within two of the diagonal can hold less than
// three: each row keeps those five, band[k] for column i + k - 2.
int field_name_edits(std::string_view a, std::string_view b) {
  constexpr int kMore = 3;
  constexpr int kBand = 5;
  if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return kMore;
  // Three rows of the table: two back, one back, this one.
  int rows[3][kBand];
  int* back2 = rows[0];
  int* back1 = rows[1];
  int* row = rows[2];
  const auto in_b = [&b](size_t i, int k) {  // column i + k - 2 is one of b's
    const size_t j = i + static_cast<size_t>(k);
    return j >= 2 && j - 2 <= b.size();
  };
  for (int k = 0; k < kBand; ++k) {
    back2[k] = kMore;
    back1[k] = in_b(0, k) ? k - 2 : kMore;
  }
  for (size_t i = 1; i <= a.size(); ++i) {
    int least = kMore;
    for (int k = 0; k < kBand; ++k) {
      if (!in_b(i, k)) {
        row[k] = kMore;
        continue;
      }
      const size_t j = i + static_cast<size_t>(k) - 2;
      if (j == 0) {
        row[k] = std::min(static_cast<int>(i), kMore);
      } else {
        const int change = a[i - 1] == b[j - 1] ? 0 : 1;
        const int up = k + 1 < kBand ? back1[k + 1] + 1 : kMore;
        const int left = k > 0 ? row[k - 1] + 1 : kMore;
        int d = std::min({up, left, back1[k] + change, kMore});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
          d = std::min(d, back2[k] + 1);
        }
        row[k] = d;
      }
      least = std::min(least, row[k]);
    }
    if (least >= kMore) return kMore;
    std::swap(back2, back1);
    std::swap(back1, row);
  }
  return std::min(back1[b.size() + 2 - a.size()], kMore);
}

const char* nearest_field_name(const DbdRecordType& type, std::string_view name) {
  const char* nearest = nullptr;
  int least = std::min(3, static_cast<int>(name.size()));
  for (const DbdField& field : type.fields) {
    if (field.type == DbfType::kNoaccess) continue;
    const int edits = field_name_edits(name, field.name);
    if (edits < least) {
      least = edits;
      nearest = field.name.data();
    }
  }
  return nearest;
}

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

EpicsFieldLookup look_up_epics_field(EpicsChecks& checks, std::string_view type, const Field& f,
                                     bool hint) {
  EpicsTypeFields* learnt = learnt_type(checks, type);
  const DbdRecordType* definition =
      learnt != nullptr ? learnt->definition : find_record_type(*checks.definitions, type);
  return definition != nullptr ? look_up(learnt, *definition, f, hint) : EpicsFieldLookup{};
}

int check_epics_record(EpicsChecks& checks, const EpicsRecord& r,
                       const EpicsDeclaration& declaration) {
  int warnings = 0;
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
      !select_record_type(declaration.iec_type).recognised &&
      same_pair(r.type, declaration.iec_mapped_type)) {
    report_at(
        about,
        check_warning(
            "WARNING: EPICS record %s: IEC type %s of %s has no EPICS counterpart, written as "
            "%s.\n"),
        r.channel, declaration.iec_type, declaration.variable, r.type);
    ++warnings;
  }
  EpicsTypeFields* learnt = checks.definitions != nullptr ? learnt_type(checks, r.type) : nullptr;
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
    for (const Field& f : r.lines) warnings += check_field(j, f);
    for (const Field& f : r.fields) warnings += check_field(j, f);
  }
  return warnings;
}

}  // namespace gvl2db
