// Record type selection and the direction mapping.
#include "records/record_type.h"

#include <cstdint>
#include <iterator>

#include "base/ascii.h"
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

struct TypeMap {
  std::string_view iec;
  std::string_view record;
  NameKey key = key_ignoring_case(iec);
};

constexpr TypeMap kIecTypes[] = {
    {"BOOL", "bo"},       {"SINT", "longout"},  {"INT", "longout"},  {"DINT", "longout"},
    {"LINT", "longout"},  {"USINT", "longout"}, {"UINT", "longout"}, {"UDINT", "longout"},
    {"ULINT", "longout"}, {"BYTE", "longout"},  {"WORD", "longout"}, {"DWORD", "longout"},
    {"LWORD", "longout"}, {"REAL", "ao"},       {"LREAL", "ao"},     {"STRING", "stringout"},
};

// The record types, an output form, then its input form, pair by pair.
constexpr std::string_view kTypes[] = {"stringout", "stringin", "ao", "ai", "longout", "longin",
                                       "bo", "bi", "mbbo", "mbbi", "mbboDirect", "mbbiDirect",
                                       // Served by the OPC UA device support only.
                                       "lso", "lsi", "int64out", "int64in", "aao", "waveform"};
constexpr int kOpcTypes = 12;
constexpr int kAllTypes = static_cast<int>(std::size(kTypes));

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
    if (m.iec.size() > kMostKeyed) return false;
  }
  return true;
}
static_assert(keys_apart());

// The index of `type` among the record types, any letter case, or -1.
int index_ignoring_case(std::string_view type) {
  if (type.empty() || type.size() > kMostKeyed) return -1;
  const NameKey key = key_ignoring_case(type);
  for (int i = 0; i < kAllTypes; ++i) {
    if (kTypeKeys.of[i] == key) return i;
  }
  return -1;
}

}  // namespace

int record_type_index(std::string_view type) {
  const int i = index_ignoring_case(type);
  return i >= 0 && same_text(type, kTypes[i]) ? i : -1;
}

std::string_view record_type_name(int index) {
  return index >= 0 && index < kAllTypes ? kTypes[index] : std::string_view();
}

RecordTypeChoice select_record_type(std::string_view iec_type) {
  if (iec_type.size() <= kMostKeyed) {
    const NameKey key = key_ignoring_case(iec_type);
    for (const TypeMap& m : kIecTypes) {
      if (m.key == key) return {m.record, true};
    }
  }
  return {"ao", false};
}

std::string_view directed_record_type(std::string_view type, bool input, Device device) {
  const int i = index_ignoring_case(type);
  const int types = device == Device::kOpcua ? kAllTypes : kOpcTypes;
  if (i < 0 || i >= types) return {};
  return kTypes[(i & ~1) + (input ? 1 : 0)];
}

bool direct_record_type(FieldTable& instance, Device device) {
  const std::string_view type = instance.fields[kSlotType].value;
  const bool input = instance.fields[kSlotReadonly].value.starts_with('1');
  if (const std::string_view directed = directed_record_type(type, input, device);
      !directed.empty()) {
    set_slot_value(instance, kSlotType, directed, Texts::kLasting);
    return true;
  }
  char lower[kMaxText];
  for (size_t i = 0; i < type.size(); ++i) lower[i] = ascii_lower(type[i]);
  set_slot_value(instance, kSlotType, std::string_view(lower, type.size()));
  return false;
}

}  // namespace gvl2db
