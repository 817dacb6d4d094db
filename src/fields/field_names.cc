// The name lists, merged into one table sorted at compile time and found
// through a slot table (a perfect hash of the names' bytes), beside the plain
// search by halving.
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

// The listed keys spread over kSlots by a multiplication whose top bits
// pick the slot; the multiplier is the first of a fixed sequence under which
// no two listed keys share a slot, found at compile time.
constexpr int kSlotBits = 10;
constexpr size_t kSlots = size_t{1} << kSlotBits;

constexpr size_t slot_of_key(uint64_t key, uint64_t multiplier) {
  return static_cast<size_t>((key * multiplier) >> (64 - kSlotBits));
}

constexpr uint64_t find_multiplier() {
  for (uint64_t m = 0x9E3779B97F4A7C15u;; m += 0x5851F42D4C957F2Eu) {
    std::array<bool, kSlots> used{};
    bool apart = true;
    for (const Listed& l : kList) {
      const size_t slot = slot_of_key(l.key, m | 1);
      apart = apart && !used[slot];
      used[slot] = true;
    }
    if (apart) return m | 1;
  }
}

constexpr uint64_t kMultiplier = find_multiplier();

// The position in kList of the name whose key falls in each slot, or -1.
constexpr std::array<int8_t, kSlots> build_slots() {
  std::array<int8_t, kSlots> slots{};
  for (int8_t& s : slots) s = -1;
  for (size_t i = 0; i < kList.size(); ++i) {
    slots[slot_of_key(kList[i].key, kMultiplier)] = static_cast<int8_t>(i);
  }
  return slots;
}

constexpr std::array<int8_t, kSlots> kSlotOfKey = build_slots();

// The listed entry of `key` by halving the sorted list, or nullptr.
const Listed* find_by_halving(uint64_t key) {
  auto it = std::lower_bound(kList.begin(), kList.end(), key,
                             [](const Listed& l, uint64_t k) { return l.key < k; });
  return it != kList.end() && it->key == key ? &*it : nullptr;
}

// The same through the one slot of the key.
const Listed* find_by_slot(uint64_t key) {
  const int8_t i = kSlotOfKey[slot_of_key(key, kMultiplier)];
  return i >= 0 && kList[static_cast<size_t>(i)].key == key ? &kList[static_cast<size_t>(i)]
                                                            : nullptr;
}

inline FieldNameClass classify_by(std::string_view upper_name,
                                  const Listed* (*find)(uint64_t key)) {
  if (upper_name.empty()) return FieldNameClass{true, false, -1, {}};
  if (upper_name.size() > 8) return FieldNameClass{};
  const Listed* l = find(key_of(upper_name));
  return l != nullptr ? l->cls : FieldNameClass{};
}

}  // namespace

FieldNameClass classify_field_name(std::string_view upper_name) {
  return classify_by(upper_name, find_by_slot);
}

FieldNameClass classify_field_name_plain(std::string_view upper_name) {
  return classify_by(upper_name, find_by_halving);
}

std::string_view listed_field_name(int index) {
  return index >= 0 && index < kListedNames ? kList[static_cast<size_t>(index)].cls.listed
                                            : std::string_view();
}

}  // namespace gvl2db
