// The fixed lists of field names: those set_field refuses, the known EPICS
// fields it accepts without a warning, and the fields that must hold numbers.
//
// set_field and the numeric check run for every field of every record, so
// the lists are merged into one hash table, built at compile time.
#include <array>
#include <string_view>

#include "fields/field_table.h"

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

struct Slot {
  std::string_view name;  // empty: unused slot
  uint64_t key = 0;
  FieldNameClass cls;
};

constexpr uint64_t constexpr_key(std::string_view n) {
  return name_key(n.data(), n.size());
}

constexpr size_t kSlots = 512;  // a power of two, well above the 91 names

// Every listed name fits in 8 bytes, so its key alone identifies it, and
// the hash is taken of the key.
constexpr size_t hash_key(uint64_t key) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 55);  // 9 bits: 512 slots
}

constexpr size_t slot_of(const std::array<Slot, kSlots>& t, std::string_view name) {
  size_t i = hash_key(constexpr_key(name));
  while (!t[i].name.empty() && t[i].name != name) i = (i + 1) & (kSlots - 1);
  return i;
}

constexpr std::array<Slot, kSlots> build_table() {
  std::array<Slot, kSlots> t{};
  for (std::string_view n : kForbidden) {
    size_t i = slot_of(t, n);
    t[i].name = n;
    t[i].key = constexpr_key(n);
    t[i].cls.forbidden = true;
  }
  for (std::string_view n : kKnown) {
    size_t i = slot_of(t, n);
    t[i].name = n;
    t[i].key = constexpr_key(n);
    t[i].cls.known = true;
  }
  for (int k = 0; k < kNumericFieldCount; ++k) {
    std::string_view n = kNumericFields[k];
    size_t i = slot_of(t, n);
    t[i].name = n;
    t[i].key = constexpr_key(n);
    t[i].cls.numeric = static_cast<int8_t>(k);
  }
  return t;
}

constexpr std::array<Slot, kSlots> kTable = build_table();

// The lists share no name, and every numeric field is a known one.
constexpr bool lists_consistent() {
  for (const Slot& s : kTable) {
    if (s.name.size() > 8) return false;
  }
  for (std::string_view n : kForbidden) {
    const Slot& s = kTable[slot_of(kTable, n)];
    if (s.cls.known || s.cls.numeric >= 0) return false;
  }
  for (std::string_view n : kNumericFields) {
    if (!kTable[slot_of(kTable, n)].cls.known) return false;
  }
  return true;
}
static_assert(lists_consistent());

}  // namespace

FieldNameClass classify_field_key(uint64_t key, size_t length) {
  if (length == 0) return FieldNameClass{true, false, -1};
  if (length > 8) return FieldNameClass{};
  for (size_t i = hash_key(key); !kTable[i].name.empty(); i = (i + 1) & (kSlots - 1)) {
    if (kTable[i].key == key && kTable[i].name.size() == length) return kTable[i].cls;
  }
  return FieldNameClass{};
}

FieldNameClass classify_field_name(const char* upper_name, size_t length) {
  return classify_field_key(name_key(upper_name, length), length);
}

}  // namespace gvl2db
