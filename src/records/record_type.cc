// Record type selection and the direction mapping.
#include "records/record_type.h"

#include <cstdint>
#include <iterator>

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/messages.h"

namespace gvl2db {
namespace {

// A name of at most 15 bytes, its letters lowered, as two integers with its
// length in the last byte: two names have the same key when they are the
// same but for the case of letters. A longer name has no key (all zero).
struct NameKey {
  uint64_t low = 0;
  uint64_t high = 0;
  constexpr bool operator==(const NameKey&) const = default;
};
constexpr size_t kMostKeyed = 15;

constexpr NameKey key_ignoring_case(std::string_view name) {
  NameKey key;
  if (name.size() > kMostKeyed) return key;
  for (size_t i = 0; i < name.size(); ++i) {
    const uint64_t byte = static_cast<unsigned char>(ascii_lower(name[i]));
    if (i < 8) {
      key.low |= byte << (8 * i);
    } else {
      key.high |= byte << (8 * (i - 8));
    }
  }
  key.high |= static_cast<uint64_t>(name.size()) << 56;
  return key;
}

// The record types, an output form, then its input form, pair by pair.
constexpr std::string_view kTypeNames[] = {"stringout", "stringin", "ao", "ai", "longout", "longin",
                                           "bo", "bi", "mbbo", "mbbi", "mbboDirect", "mbbiDirect",
                                           // Served by the OPC UA device support only.
                                           "lso", "lsi", "int64out", "int64in", "aao", "waveform"};
constexpr int kOpcTypes = 12;
constexpr int kAllTypes = static_cast<int>(std::size(kTypeNames));

// The names one after another in one text, each record type written as a
// slice of it: a TYPE that select_record_type or direct_record_type set is
// known by where it points, where finding it by its name cost every record
// a hash of it (record_type_ignoring_case stays the way for every other
// TYPE).
struct TypeText {
  char text[128] = {};
  uint8_t start[kAllTypes] = {};
  int8_t at[128] = {};  // the index of the name that starts at each offset, or -1
  constexpr TypeText() {
    for (int8_t& a : at) a = -1;
    size_t used = 0;
    for (int i = 0; i < kAllTypes; ++i) {
      start[i] = static_cast<uint8_t>(used);
      at[used] = static_cast<int8_t>(i);
      for (const char c : kTypeNames[i]) text[used++] = c;
    }
  }
};
constexpr TypeText kTypeText;
static_assert(kTypeText.start[kAllTypes - 1] + kTypeNames[kAllTypes - 1].size() <=
              sizeof kTypeText.text);

struct TypeViews {
  std::string_view of[kAllTypes];
  constexpr TypeViews() {
    for (int i = 0; i < kAllTypes; ++i) {
      of[i] = std::string_view(kTypeText.text + kTypeText.start[i], kTypeNames[i].size());
    }
  }
};
constexpr TypeViews kTypeViews;
constexpr const std::string_view (&kTypes)[kAllTypes] = kTypeViews.of;

constexpr int type_named(std::string_view name) {
  for (int i = 0; i < kAllTypes; ++i) {
    if (kTypeNames[i] == name) return i;
  }
  return -1;
}

constexpr int kStringout = type_named("stringout");
constexpr int kAo = type_named("ao");

struct TypeMap {
  std::string_view iec;
  int record;  // its index in kTypes
  NameKey key = key_ignoring_case(iec);
};

constexpr TypeMap kIecTypes[] = {
    {"BOOL", type_named("bo")},       {"SINT", type_named("longout")},
    {"INT", type_named("longout")},   {"DINT", type_named("longout")},
    {"LINT", type_named("longout")},  {"USINT", type_named("longout")},
    {"UINT", type_named("longout")},  {"UDINT", type_named("longout")},
    {"ULINT", type_named("longout")}, {"BYTE", type_named("longout")},
    {"WORD", type_named("longout")},  {"DWORD", type_named("longout")},
    {"LWORD", type_named("longout")}, {"REAL", type_named("ao")},
    {"LREAL", type_named("ao")},      {"STRING", type_named("stringout")},
};

struct TypeKeys {
  NameKey of[kAllTypes];
  constexpr TypeKeys() {
    for (int i = 0; i < kAllTypes; ++i) of[i] = key_ignoring_case(kTypes[i]);
  }
};
constexpr TypeKeys kTypeKeys;

// Every name has a key, and no two the same.
constexpr bool keys_apart() {
  for (int i = 0; i < kAllTypes; ++i) {
    if (kTypes[i].size() > kMostKeyed) return false;
    for (int j = 0; j < i; ++j) {
      if (kTypeKeys.of[i] == kTypeKeys.of[j]) return false;
    }
  }
  for (const TypeMap& m : kIecTypes) {
    if (m.iec.size() > kMostKeyed || m.record < 0) return false;
  }
  return true;
}
static_assert(keys_apart());

// The keys of a list of names, placed in a table of 64 by a hash of their
// own: a key is found by its hash and one comparison, where the search of
// the list compared it with each key in turn, and every record asks three
// times.
constexpr int kHashBits = 6;
constexpr int kHashSlots = 1 << kHashBits;

constexpr unsigned hash_slot(const NameKey& key, uint64_t multiplier) {
  return static_cast<unsigned>(((key.low + key.high) * multiplier) >> (64 - kHashBits));
}

struct KeyHash {
  uint64_t multiplier = 0;        // one that gives each key a slot of its own, or 0
  int8_t index[kHashSlots] = {};  // the list index of the key in each slot, or -1
  template <size_t N>
  constexpr explicit KeyHash(const NameKey (&keys)[N]) {
    for (uint64_t m = 0x9e3779b97f4a7c15u; multiplier == 0 && m < 0x9e3779b97f4a7c15u + 20000;
         m += 2) {
      for (int8_t& i : index) i = -1;
      bool apart = true;
      for (size_t k = 0; k < N && apart; ++k) {
        int8_t& i = index[hash_slot(keys[k], m)];
        apart = i < 0;
        i = static_cast<int8_t>(k);
      }
      if (apart) multiplier = m;
    }
  }
  // The list index of `key`, or -1.
  constexpr int find(const NameKey& key, const NameKey* keys) const {
    const int i = index[hash_slot(key, multiplier)];
    return i >= 0 && keys[i] == key ? i : -1;
  }
};

constexpr KeyHash kTypeHash(kTypeKeys.of);
static_assert(kTypeHash.multiplier != 0);

struct IecKeys {
  NameKey of[std::size(kIecTypes)];
  constexpr IecKeys() {
    for (size_t i = 0; i < std::size(kIecTypes); ++i) of[i] = kIecTypes[i].key;
  }
};
constexpr IecKeys kIecKeys;
constexpr KeyHash kIecHash(kIecKeys.of);
static_assert(kIecHash.multiplier != 0);

// The index of `type` when it is a slice of kTypeText that one of kTypes
// is, else -1.
int type_by_place(std::string_view type) {
  const uintptr_t offset =
      reinterpret_cast<uintptr_t>(type.data()) - reinterpret_cast<uintptr_t>(kTypeText.text);
  if (offset >= sizeof kTypeText.text) return -1;
  const int i = kTypeText.at[offset];
  return i >= 0 && type.size() == kTypes[i].size() ? i : -1;
}

}  // namespace

int record_type_ignoring_case(std::string_view type) {
  if (type.empty() || type.size() > kMostKeyed) return -1;
  return kTypeHash.find(key_ignoring_case(type), kTypeKeys.of);
}

int record_type_ignoring_case_plain(std::string_view type) {
  if (type.empty() || type.size() > kMostKeyed) return -1;
  const NameKey key = key_ignoring_case(type);
  for (int i = 0; i < kAllTypes; ++i) {
    if (kTypeKeys.of[i] == key) return i;
  }
  return -1;
}

int iec_type_ignoring_case(std::string_view iec_type) {
  if (iec_type.size() > kMostKeyed) return -1;
  return kIecHash.find(key_ignoring_case(iec_type), kIecKeys.of);
}

int iec_type_ignoring_case_plain(std::string_view iec_type) {
  if (iec_type.size() <= kMostKeyed) {
    const NameKey key = key_ignoring_case(iec_type);
    for (size_t i = 0; i < std::size(kIecTypes); ++i) {
      if (kIecTypes[i].key == key) return static_cast<int>(i);
    }
  }
  return -1;
}

int record_type_index(std::string_view type) {
  if (const int i = type_by_place(type); i >= 0) return i;
  const int i = record_type_ignoring_case(type);
  return i >= 0 && same_text(type, kTypes[i]) ? i : -1;
}

std::string_view record_type_name(int index) {
  return index >= 0 && index < kAllTypes ? kTypes[index] : std::string_view();
}

namespace {

// The choice for a type that is none of the list: a string type's, or ao.
// Apart from select_record_type, whose common case it kept from being lean.
[[gnu::noinline]] RecordTypeChoice unlisted_type_choice(std::string_view iec_type) {
  if (const long long n = string_type_length(iec_type); n >= 0) {
    return {kTypes[kStringout], true, n};
  }
  return {kTypes[kAo], false};
}

}  // namespace

RecordTypeChoice select_record_type(std::string_view iec_type) {
  const int i = iec_type_ignoring_case(iec_type);
  if (i >= 0) return {kTypes[kIecTypes[i].record], true};
  // A string type begins with S or W, after blanks.
  const char first = iec_type.empty() ? '\0' : ascii_upper(iec_type.front());
  if (first != 'S' && first != 'W' && !has_class(first, kSpace)) return {kTypes[kAo], false};
  return unlisted_type_choice(iec_type);
}

long long string_type_length(std::string_view type) {
  std::string_view t = type;
  const auto skip_blanks = [&t] {
    while (!t.empty() && has_class(t.front(), kSpace)) t.remove_prefix(1);
    while (!t.empty() && has_class(t.back(), kSpace)) t.remove_suffix(1);
  };
  skip_blanks();
  // Most types are none: their first letter tells.
  if (t.empty() || (ascii_upper(t.front()) != 'S' && ascii_upper(t.front()) != 'W')) return -1;
  if (starts_with_ignoring_case(t, "WSTRING")) {
    t.remove_prefix(7);
  } else if (starts_with_ignoring_case(t, "STRING")) {
    t.remove_prefix(6);
  } else {
    return -1;
  }
  skip_blanks();
  if (t.empty()) return 0;
  const char close = t.front() == '(' ? ')' : t.front() == '[' ? ']' : '\0';
  if (close == '\0' || t.size() < 2 || t.back() != close) return -1;
  t = t.substr(1, t.size() - 2);
  skip_blanks();
  long long n = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return 0;  // a constant's name: a string all the same
    n = n < 1000000000 ? 10 * n + (c - '0') : n;
  }
  return n;
}

namespace {

// The index of the member of `type`'s pair that `input` asks for, or -1.
int directed_index(std::string_view type, bool input, Device device) {
  int i = type_by_place(type);
  if (i < 0) i = record_type_ignoring_case(type);
  const int types = device == Device::kOpcua ? kAllTypes : kOpcTypes;
  if (i < 0 || i >= types) return -1;
  return (i & ~1) + (input ? 1 : 0);
}

}  // namespace

std::string_view directed_record_type(std::string_view type, bool input, Device device) {
  return record_type_name(directed_index(type, input, device));
}

int direct_record_type(FieldTable& instance, Device device) {
  const std::string_view type = instance.fields[kSlotType].value;
  const bool input = instance.fields[kSlotReadonly].value.starts_with('1');
  if (const int directed = directed_index(type, input, device); directed >= 0) {
    set_slot_value(instance, kSlotType, kTypes[directed], Texts::kLasting);
    return directed;
  }
  char lower[kMaxText];
  for (size_t i = 0; i < type.size(); ++i) lower[i] = ascii_lower(type[i]);
  set_slot_value(instance, kSlotType, std::string_view(lower, type.size()));
  return -1;
}

}  // namespace gvl2db
