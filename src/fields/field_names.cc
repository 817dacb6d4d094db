// The name lists, merged into one table sorted at compile time and searched
// by halving.
#include "fields/field_names.h"

#include <algorithm>
#include <array>

namespace gvl2db {
namespace {

// SCAN, INP and DOL are written by the database writer itself; VAL, RVAL and
// INIT must never come from the input. (The empty name is refused too.)
constexpr std::array<std::string_view, 6> kForbidden = {"SCAN", "DOL",  "INP",
                                                        "VAL",  "RVAL", "INIT"};

constexpr std::array<std::string_view, 85> kKnown = {
    "NAME", "TYPE", "READONLY", "OPC",  "DTYP", "TSE",  "PINI", "EGU",  "DESC", "HOPR", "LOPR",
    "DRVH", "DRVL", "ONAM",     "ZNAM", "LINR", "EGUF", "EGUL", "AOFF", "ASLO", "ESLO", "SMOO",
    "PREC", "HIHI", "LOLO",     "HIGH", "LOW",  "HHSV", "LLSV", "HSV",  "LSV",  "HYST", "ZSV",
    "OSV",  "COSV", "IVOA",     "IVOV", "ZRVL", "ONVL", "TWVL", "THVL", "FRVL", "FVVL", "SXVL",
    "SVVL", "EIVL", "NIVL",     "TEVL", "ELVL", "TVVL", "TTVL", "FTVL", "FFVL", "ZRST", "ONST",
    "TWST", "THST", "FRST",     "FVST", "SXST", "SVST", "EIST", "NIST", "TEST", "ELST", "TVST",
    "TTST", "FTST", "FFST",     "UNSV", "ONSV", "TWSV", "THSV", "FRSV", "FVSV", "SXSV", "SVSV",
    "EISV", "NISV", "TESV",     "ELSV", "TVSV", "TTSV", "FTSV", "FFSV"};

struct Listed {
  std::string_view name;
  FieldNameClass cls;
};

constexpr size_t kListed = kForbidden.size() + kKnown.size();

constexpr std::array<Listed, kListed> build_list() {
  std::array<Listed, kListed> list{};
  size_t n = 0;
  for (std::string_view name : kForbidden) list[n++] = {name, {true, false, -1, name}};
  for (std::string_view name : kKnown) {
    int8_t numeric = -1;
    for (int k = 0; k < kNumericFieldCount; ++k) {
      if (kNumericFields[k] == name) numeric = static_cast<int8_t>(k);
    }
    list[n++] = {name, {false, true, numeric, name}};
  }
  std::sort(list.begin(), list.end(),
            [](const Listed& a, const Listed& b) { return a.name < b.name; });
  for (size_t i = 0; i < list.size(); ++i) list[i].cls.index = static_cast<int8_t>(i);
  return list;
}

constexpr std::array<Listed, kListed> kList = build_list();
static_assert(kListed == kListedNames);

// The lists share no name, and every numeric field is a known one.
constexpr bool lists_consistent() {
  for (size_t i = 1; i < kList.size(); ++i) {
    if (kList[i - 1].name == kList[i].name) return false;
  }
  for (std::string_view n : kNumericFields) {
    bool found = false;
    for (const Listed& l : kList) found = found || (l.name == n && l.cls.known);
    if (!found) return false;
  }
  return true;
}
static_assert(lists_consistent());

}  // namespace

FieldNameClass classify_field_name(std::string_view upper_name) {
  if (upper_name.empty()) return FieldNameClass{true, false, -1, {}};
  size_t low = 0, high = kList.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const std::string_view n = kList[mid].name;
    // Byte order, as the sort above; the names are a few bytes long.
    size_t i = 0;
    while (i < n.size() && i < upper_name.size() && n[i] == upper_name[i]) ++i;
    if (i == n.size() && i == upper_name.size()) return kList[mid].cls;
    const bool before =
        i == n.size() || (i < upper_name.size() && static_cast<unsigned char>(n[i]) <
                                                       static_cast<unsigned char>(upper_name[i]));
    if (before) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return FieldNameClass{};
}

FieldNameClass known_name(std::string_view upper_name) {
  return classify_field_name(upper_name);
}

}  // namespace gvl2db
