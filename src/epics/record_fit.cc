// The fields left out of a record and the texts cut to their fields.
#include "epics/record_fit.h"

#include <cstdio>

#include "base/messages.h"

namespace gvl2db {
namespace {

// The texts cut to their field's size in a run with record definitions, by
// their positions among the listed names (they are all listed): one lookup a
// field, where comparing names cost every record of a --strict run.
struct CutTexts {
  bool listed[kListedNames] = {};
  CutTexts() {
    for (std::string_view name :
         {"DESC", "EGU",  "ZNAM", "ONAM", "ZRST", "ONST", "TWST", "THST", "FRST", "FVST",
          "SXST", "SVST", "EIST", "NIST", "TEST", "ELST", "TVST", "TTST", "FTST", "FFST"}) {
      listed[classify_field_name(name).index] = true;
    }
  }
};

bool is_cut_text(const Field& f) {
  static const CutTexts kCut;
  return f.listed >= 0 && kCut.listed[f.listed];
}

// The command that sets property `number`, as TwinCAT writes it.
struct PropertyName {
  char text[24];
  std::string_view view() const { return text; }
};
PropertyName property_name(int number) {
  PropertyName p;
  std::snprintf(p.text, sizeof p.text, "OPC_PROP[%04d]", number);
  return p;
}

}  // namespace

bool may_need_fitting(const FieldTable& t, bool cut_texts) {
  for (int slot = kDefaultFields; slot < t.count; ++slot) {
    const Field& f = t.fields[slot];
    if (f.property != 0 || (cut_texts && is_cut_text(f))) return true;
  }
  return false;
}

int fit_to_definition(FieldTable& t, const DbdRecordType& definition, std::string_view variable,
                      bool cut_texts) {
  int warnings = 0;
  for (int slot = kDefaultFields; slot < t.count;) {
    Field& f = t.fields[slot];
    const bool cut_text = cut_texts && is_cut_text(f);
    if (f.property == 0 && !cut_text) {
      ++slot;
      continue;
    }
    const DbdField* field = find_dbd_field(definition, f.name);
    if (field == nullptr && f.property != 0) {
      report_at(about_field(t, f, WarningKind::kOpc),
                check_warning("WARNING: OPC property %s of %s sets %s, which record type %s does "
                              "not have; left out.\n"),
                property_name(f.property).view(), variable, f.name, t.fields[kSlotType].value);
      ++warnings;
      remove_field(t, slot);
      continue;
    }
    const size_t room =
        field != nullptr && field->size > 0 ? static_cast<size_t>(field->size - 1) : f.value.size();
    if (cut_text && f.value.size() > room) {
      report_at(about_field(t, f, WarningKind::kEpics),
                check_warning("WARNING: EPICS field %s of %s cut to %d characters (%s).\n"), f.name,
                channel_of(t), static_cast<int>(room), f.value);
      ++warnings;
      f.value = f.value.substr(0, room);
    }
    ++slot;
  }
  return warnings;
}

}  // namespace gvl2db
