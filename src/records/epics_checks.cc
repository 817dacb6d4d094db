// The EPICS checks, with the rules of EPICS base 7.0's loader as measured on
// a 64-bit Linux host (dbPutString and the epicsParse functions behind it).
#include "records/epics_checks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/char_class.h"
#include "base/messages.h"
#include "base/shown_text.h"
#include "records/macro_reference.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

// After a conversion that stopped at `end`: white space, then nothing.
bool only_space_after(const char* end) {
  while (has_class(*end, kSpace)) ++end;
  return *end == '\0';
}

// An integer as strtoll or strtoull reads it (base 0: decimal, 0x
// hexadecimal, a leading 0 octal), within the range of the 64-bit type.
// EPICS then cuts it to the field's width without a word.
bool takes_integer(const char* text, bool is_signed) {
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
bool takes_floating(const char* text, bool is_float) {
  char* end = nullptr;
  errno = 0;
  if (is_float) {
    std::strtof(text, &end);
  } else {
    std::strtod(text, &end);
  }
  return end != text && errno != ERANGE && only_space_after(end);
}

// The edits between a and b (optimal string alignment), or 3 when more
// than two.
int edits_between(std::string_view a, std::string_view b) {
  constexpr int kMore = 3;
  if (a.size() > b.size() + 2 || b.size() > a.size() + 2) return kMore;
  // Three rows of the table: two back, one back, this one.
  std::vector<int> rows(3 * (b.size() + 1));
  int* back2 = rows.data();
  int* back1 = back2 + b.size() + 1;
  int* row = back1 + b.size() + 1;
  for (size_t j = 0; j <= b.size(); ++j) back1[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = static_cast<int>(i);
    int least = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({back1[j] + 1, row[j - 1] + 1, back1[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d = std::min(d, back2[j - 2] + 1);
      }
      row[j] = d;
      least = std::min(least, d);
    }
    if (least >= kMore) return kMore;
    std::swap(back2, back1);
    std::swap(back1, row);
  }
  return std::min(back1[b.size()], kMore);
}

// "; the choices are "A", "B"" for a menu of at most 16 choices, else empty.
std::string choices_hint(const DbdMenu& menu) {
  constexpr size_t kMostChoices = 16;
  std::string hint;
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

bool same_pair(const char* a, const char* b) {
  const int i = record_type_index(a);
  return i >= 0 && i / 2 == record_type_index(b) / 2;
}

// The field checks for one field; gives the warnings printed.
int check_field(const DbdDefinitions& d, const DbdRecordType& type, const EpicsRecord& r,
                const EpicsField& f) {
  const MessageSource about{.at = f.place != nullptr ? f.place : r.place,
                            .record = r.channel,
                            .kind = WarningKind::kEpics};
  const DbdField* field = find_dbd_field(type, f.name);
  if (field == nullptr) {
    const char* iec_type = r.iec_type != nullptr ? r.iec_type : "?";
    if (const char* nearest = nearest_field_name(type, f.name)) {
      report_at(about,
                "WARNING: EPICS field %s in %s: record type %s (of %s) has no such field (%s); "
                "did you mean %s?\n",
                f.name, r.channel, r.type, iec_type, f.value, nearest);
    } else {
      report_at(about,
                "WARNING: EPICS field %s in %s: record type %s (of %s) has no such field (%s).\n",
                f.name, r.channel, r.type, iec_type, f.value);
    }
    return 1;
  }
  if (field->type == DbfType::kNoaccess) {
    report_at(about,
              "WARNING: EPICS field %s in %s: record type %s does not let a database set it "
              "(%s).\n",
              f.name, r.channel, r.type, f.value);
    return 1;
  }
  if (f.value[0] == '\0' || holds_macro_reference(f.value)) return 0;
  switch (field->type) {
    case DbfType::kDevice:
      if (d.any_device && !has_device_choice(type, f.value)) {
        report_at(
            about,
            "WARNING: EPICS field %s in %s: no device() line of the EPICS database definitions "
            "provides it for record type %s (%s).\n",
            f.name, r.channel, r.type, f.value);
        return 1;
      }
      return 0;
    case DbfType::kInlink:
      // iocInit converts DOL as a plain link, never as the device's address.
      if (f.value[0] == '@' && std::strcmp(f.name, "DOL") == 0) {
        report_at(about,
                  "WARNING: EPICS record %s: EPICS 7's iocInit refuses the device address in DOL "
                  "(%s); --out-links writes it in OUT.\n",
                  r.channel, f.value);
        return 1;
      }
      return 0;
    case DbfType::kString:
      if (field->size > 0 && std::strlen(f.value) >= static_cast<size_t>(field->size)) {
        report_at(about,
                  "WARNING: EPICS field %s in %s: longer than the %d characters it holds (%s).\n",
                  f.name, r.channel, field->size - 1, f.value);
        return 1;
      }
      return 0;
    case DbfType::kMenu:
      if (field->menu >= 0 && !epics_takes_menu_value(d.menus[field->menu], f.value)) {
        const DbdMenu& menu = d.menus[field->menu];
        report_at(about,
                  "WARNING: EPICS field %s in %s: neither a choice of menu %s nor an index EPICS "
                  "takes (%s)%s.\n",
                  f.name, r.channel, menu.name.data(), f.value, RawText{choices_hint(menu)});
        return 1;
      }
      return 0;
    default:
      if (!epics_takes_number(field->type, f.value)) {
        report_at(about, "WARNING: EPICS field %s in %s: not a value EPICS reads as %s (%s).\n",
                  f.name, r.channel, dbf_type_name(field->type), f.value);
        return 1;
      }
      return 0;
  }
}

}  // namespace

const char* nearest_field_name(const DbdRecordType& type, std::string_view name) {
  const char* nearest = nullptr;
  int least = std::min(3, static_cast<int>(name.size()));
  for (const DbdField& field : type.fields) {
    if (field.type == DbfType::kNoaccess) continue;
    const int edits = edits_between(name, field.name);
    if (edits < least) {
      least = edits;
      nearest = field.name.data();
    }
  }
  return nearest;
}

bool epics_takes_number(DbfType type, const char* text) {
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

bool epics_takes_menu_value(const DbdMenu& menu, const char* text) {
  if (is_dbd_choice(menu, text)) return true;
  // An index: read as a 16-bit unsigned number (strtoull, base 0, negative
  // numbers wrapping), refused when it does not fit. EPICS 7.0 then takes
  // every index up to the number of choices (one past the last choice) and
  // 65535 (-1), and refuses the rest.
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 0);
  if (end == text || errno == ERANGE || !only_space_after(end)) return false;
  if (v > 0xffff && v <= ~0xffffULL) return false;
  const unsigned index = static_cast<unsigned>(v & 0xffff);
  return index <= menu.choices.size() || index == 0xffff;
}

int check_epics_record(EpicsChecks& checks, const EpicsRecord& r) {
  int warnings = 0;
  const MessageSource about{.at = r.place, .record = r.channel, .kind = WarningKind::kEpics};
  if (r.repeated) {
    report_at(about,
              "WARNING: EPICS record %s: written again with record type %s; EPICS merges the two, "
              "later fields win.\n",
              r.channel, r.type);
    ++warnings;
  }
  if (r.iec_type != nullptr && r.iec_mapped_type != nullptr &&
      select_record_type(r.iec_type).recognised == 0 && same_pair(r.type, r.iec_mapped_type)) {
    report_at(about,
              "WARNING: EPICS record %s: IEC type %s of %s has no EPICS counterpart, written as "
              "%s.\n",
              r.channel, r.iec_type, r.variable, r.type);
    ++warnings;
  }
  const DbdRecordType* type =
      checks.definitions != nullptr ? find_record_type(*checks.definitions, r.type) : nullptr;
  if (type == nullptr) {
    report_at(about,
              "WARNING: EPICS record %s: record type %s is not in the EPICS database "
              "definitions.\n",
              r.channel, r.type);
    ++warnings;
  } else {
    for (int i = 0; i < r.field_count; ++i) {
      warnings += check_field(*checks.definitions, *type, r, r.fields[i]);
    }
  }
  checks.warnings += warnings;
  return warnings;
}

}  // namespace gvl2db
