// The EPICS checks, with the rules of EPICS base 7.0's loader as measured on
// a 64-bit Linux host (dbPutString and the epicsParse functions behind it).
#include "records/epics_checks.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/char_class.h"
#include "base/messages.h"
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

bool same_pair(const char* a, const char* b) {
  const int i = record_type_index(a);
  return i >= 0 && i / 2 == record_type_index(b) / 2;
}

// The field checks for one field; gives the warnings printed.
int check_field(const DbdDefinitions& d, const DbdRecordType& type, const EpicsRecord& r,
                const EpicsField& f) {
  const DbdField* field = find_dbd_field(type, f.name);
  if (field == nullptr) {
    report("WARNING: EPICS field %s in %s: record type %s (of %s) has no such field (%s).\n",
           f.name, r.channel, r.type, r.iec_type != nullptr ? r.iec_type : "?", f.value);
    return 1;
  }
  if (field->type == DbfType::kNoaccess) {
    report("WARNING: EPICS field %s in %s: record type %s does not let a database set it (%s).\n",
           f.name, r.channel, r.type, f.value);
    return 1;
  }
  if (f.value[0] == '\0' || holds_macro_reference(f.value)) return 0;
  switch (field->type) {
    case DbfType::kString:
      if (field->size > 0 && std::strlen(f.value) >= static_cast<size_t>(field->size)) {
        report("WARNING: EPICS field %s in %s: longer than the %d characters it holds (%s).\n",
               f.name, r.channel, field->size - 1, f.value);
        return 1;
      }
      return 0;
    case DbfType::kMenu:
      if (field->menu >= 0 && !epics_takes_menu_value(d.menus[field->menu], f.value)) {
        report(
            "WARNING: EPICS field %s in %s: neither a choice of menu %s nor an index EPICS takes "
            "(%s).\n",
            f.name, r.channel, d.menus[field->menu].name.c_str(), f.value);
        return 1;
      }
      return 0;
    default:
      if (!epics_takes_number(field->type, f.value)) {
        report("WARNING: EPICS field %s in %s: not a value EPICS reads as %s (%s).\n", f.name,
               r.channel, dbf_type_name(field->type), f.value);
        return 1;
      }
      return 0;
  }
}

}  // namespace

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
  for (const std::string& choice : menu.choices) {
    if (choice == text) return true;
  }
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
  if (r.repeated) {
    report(
        "WARNING: EPICS record %s: written again with record type %s; EPICS merges the two, "
        "later fields win.\n",
        r.channel, r.type);
    ++warnings;
  }
  if (r.iec_type != nullptr && r.iec_mapped_type != nullptr &&
      select_record_type(r.iec_type).recognised == 0 && same_pair(r.type, r.iec_mapped_type)) {
    report("WARNING: EPICS record %s: IEC type %s of %s has no EPICS counterpart, written as %s.\n",
           r.channel, r.iec_type, r.variable, r.type);
    ++warnings;
  }
  const DbdRecordType* type =
      checks.definitions != nullptr ? find_record_type(*checks.definitions, r.type) : nullptr;
  if (type == nullptr) {
    report("WARNING: EPICS record %s: record type %s is not in the EPICS database definitions.\n",
           r.channel, r.type);
    ++warnings;
  } else {
    for (int i = 0; i < r.field_count; ++i) {
      warnings += check_field(*checks.definitions, *type, r, r.fields[i]);
      if (checks.devices && std::strcmp(r.fields[i].name, "DTYP") == 0 &&
          !has_device(*checks.definitions, r.type, r.fields[i].value)) {
        report(
            "WARNING: EPICS record %s: record type %s has no device support %s in the EPICS "
            "database definitions.\n",
            r.channel, r.type, r.fields[i].value);
        ++warnings;
      }
    }
  }
  checks.warnings += warnings;
  return warnings;
}

}  // namespace gvl2db
