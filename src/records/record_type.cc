// Record type selection and the direction mapping.
#include "records/record_type.h"

#include <iterator>

#include "base/ascii.h"
#include "base/messages.h"

namespace gvl2db {
namespace {

struct TypeMap {
  std::string_view iec;
  std::string_view record;
};

constexpr TypeMap kIecTypes[] = {
    {"BOOL", "bo"},       {"SINT", "longout"},  {"INT", "longout"},  {"DINT", "longout"},
    {"LINT", "longout"},  {"USINT", "longout"}, {"UINT", "longout"}, {"UDINT", "longout"},
    {"ULINT", "longout"}, {"BYTE", "longout"},  {"WORD", "longout"}, {"DWORD", "longout"},
    {"LWORD", "longout"}, {"REAL", "ao"},       {"LREAL", "ao"},     {"STRING", "stringout"},
};

struct TypePair {
  std::string_view output;
  std::string_view input;
};

constexpr TypePair kPairs[] = {
    {"stringout", "stringin"},
    {"ao", "ai"},
    {"longout", "longin"},
    {"bo", "bi"},
    {"mbbo", "mbbi"},
    {"mbboDirect", "mbbiDirect"},
    // Served by the OPC UA device support only.
    {"lso", "lsi"},
    {"int64out", "int64in"},
    {"aao", "waveform"},
};
constexpr int kOpcPairs = 6;
constexpr int kAllPairs = static_cast<int>(std::size(kPairs));

}  // namespace

int record_type_index(std::string_view type) {
  for (int i = 0; i < kAllPairs; ++i) {
    if (same_text(type, kPairs[i].output)) return 2 * i;
    if (same_text(type, kPairs[i].input)) return 2 * i + 1;
  }
  return -1;
}

std::string_view record_type_name(int index) {
  if (index < 0 || index >= 2 * kAllPairs) return {};
  return index % 2 == 0 ? kPairs[index / 2].output : kPairs[index / 2].input;
}

RecordTypeChoice select_record_type(std::string_view iec_type) {
  iec_type = iec_type.substr(0, kMaxText);
  for (const TypeMap& m : kIecTypes) {
    if (same_text_ignoring_case(iec_type, m.iec)) return {m.record, 1};
  }
  return {"ao", 0};
}

std::string_view directed_record_type(std::string_view type, bool input, Device device) {
  const int pairs = device == Device::kOpcua ? kAllPairs : kOpcPairs;
  for (int i = 0; i < pairs; ++i) {
    const TypePair& pair = kPairs[i];
    if (same_text_ignoring_case(type, pair.output) || same_text_ignoring_case(type, pair.input)) {
      return input ? pair.input : pair.output;
    }
  }
  return {};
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
