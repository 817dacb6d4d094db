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

// Made before main (the name lists it reads are constants), so that the test
// of every field of every record needs no guard of a first use.
const CutTexts kCut;

bool is_cut_text(const Field& f) {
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

namespace {

// The fitting, `field_of` giving the definition's field of a field of `t`.
template <typename FieldOf>
int fit(FieldTable& t, FieldOf field_of, std::string_view variable, bool cut_texts) {
  int warnings = 0;
  for (int slot = kDefaultFields; slot < t.count;) {
    Field& f = t.fields[slot];
    const bool cut_text = cut_texts && is_cut_text(f);
    if (f.property == 0 && !cut_text) {
      ++slot;
      continue;
    }
    const DbdField* field = field_of(f);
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

}  // namespace

int fit_to_definition(FieldTable& t, const DbdRecordType& definition, std::string_view variable,
                      bool cut_texts) {
  return fit(
      t, [&definition](const Field& f) { return find_dbd_field(definition, f.name); }, variable,
      cut_texts);
}

int fit_record(FieldTable& t, RecordFitCache& cache, int type, std::string_view variable,
               bool cut_texts) {
  if (type < 0 || type >= kFitRecordTypes || !may_need_fitting(t, cut_texts)) return 0;
  RecordFitCache::Type& known = cache.types[type];
  if (!known.looked_up) {
    known.looked_up = true;
    known.definition = find_record_type(*cache.definitions, t.fields[kSlotType].value);
  }
  if (known.definition == nullptr) return 0;
  const DbdRecordType& definition = *known.definition;
  auto field_of = [&known, &definition](const Field& f) {
    if (f.listed < 0) return find_dbd_field(definition, f.name);
    if (!known.field_looked_up[f.listed]) {
      known.field_looked_up[f.listed] = true;
      known.field[f.listed] = find_dbd_field(definition, f.name);
    }
    return known.field[f.listed];
  };
  return fit(t, field_of, variable, cut_texts);
}

}  // namespace gvl2db
