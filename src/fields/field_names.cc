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

// Every listed name has at most 8 bytes, so its bytes read as one
// little-endian integer (zero-padded) tell it apart from every other name:
// the list is sorted by that integer and searched by halving.
constexpr uint64_t key_of(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < name.size() && i < 8; ++i) {
    key |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return key;
}

struct Listed {
  uint64_t key = 0;
  FieldNameClass cls;
};

constexpr size_t kListed = kForbidden.size() + kKnown.size();

constexpr std::array<Listed, kListed> build_list() {
  std::array<Listed, kListed> list{};
  size_t n = 0;
  for (std::string_view name : kForbidden) list[n++] = {key_of(name), {true, false, -1, name}};
  for (std::string_view name : kKnown) {
    int8_t numeric = -1;
    for (int k = 0; k < kNumericFieldCount; ++k) {
      if (kNumericFields[k] == name) numeric = static_cast<int8_t>(k);
    }
    list[n++] = {key_of(name), {false, true, numeric, name}};
  }
  std::sort(list.begin(), list.end(),
            [](const Listed& a, const Listed& b) { return a.key < b.key; });
  for (size_t i = 0; i < list.size(); ++i) list[i].cls.index = static_cast<int8_t>(i);
  return list;
}

constexpr std::array<Listed, kListed> kList = build_list();
static_assert(kListed == kListedNames);

// Every name fits the key, the lists share no name, and every numeric field
// is a known one.
constexpr bool lists_consistent() {
  for (const Listed& l : kList) {
    if (l.cls.listed.size() > 8) return false;
  }
  for (size_t i = 1; i < kList.size(); ++i) {
    if (kList[i - 1].key == kList[i].key) return false;
  }
  for (std::string_view n : kNumericFields) {
    bool found = false;
    for (const Listed& l : kList) found = found || (l.cls.listed == n && l.cls.known);
    if (!found) return false;
  }
  return true;
}
static_assert(lists_consistent());

}  // namespace

FieldNameClass classify_field_name(std::string_view upper_name) {
  if (upper_name.empty()) return FieldNameClass{true, false, -1, {}};
  if (upper_name.size() > 8) return FieldNameClass{};
  const uint64_t key = key_of(upper_name);
  auto it = std::lower_bound(kList.begin(), kList.end(), key,
                             [](const Listed& l, uint64_t k) { return l.key < k; });
  return it != kList.end() && it->key == key ? it->cls : FieldNameClass{};
}

std::string_view listed_field_name(int index) {
  return index >= 0 && index < kListedNames ? kList[static_cast<size_t>(index)].cls.listed
                                            : std::string_view();
}

}  // namespace gvl2db
