// The fixed lists of field names: those set_field refuses, the known EPICS
// fields it accepts without a warning, and the fields whose values must be
// numerical.
#pragma once

#include <cstdint>
#include <string_view>

namespace gvl2db {

// What the lists say of an upper-case field name.
struct FieldNameClass {
  bool forbidden = false;   // refused by set_field (the empty name too)
  bool known = false;       // accepted without a warning
  int8_t numeric = -1;      // position in the list of numeric fields, or -1
  std::string_view listed;  // the name as the list spells it (lasting), or empty
  int8_t index = -1;        // its position among the listed names, or -1
};

FieldNameClass classify_field_name(std::string_view upper_name);

// The same by halving the sorted list: the plain version classify_field_name
// is tested against.
FieldNameClass classify_field_name_plain(std::string_view upper_name);

// How many names the lists hold (the forbidden and the known ones).
inline constexpr int kListedNames = 91;

// The listed name at position `index` (FieldNameClass::index), or empty.
std::string_view listed_field_name(int index);

// The fields whose values must be numerical, in the order of their warnings.
inline constexpr int kNumericFieldCount = 33;
inline constexpr std::string_view kNumericFields[kNumericFieldCount] = {
    "TSE",  "HOPR", "LOPR", "DRVH", "DRVL", "EGUF", "EGUL", "AOFF", "ASLO", "ESLO", "SMOO",
    "PREC", "HIHI", "LOLO", "HIGH", "LOW",  "HYST", "ZRVL", "ONVL", "TWVL", "THVL", "FRVL",
    "FVVL", "SXVL", "SVVL", "EIVL", "NIVL", "TEVL", "ELVL", "TVVL", "TTVL", "FTVL", "FFVL"};

}  // namespace gvl2db
