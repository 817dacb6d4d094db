// Record type selection: IEC type to EPICS output record type, and the
// direction mapping that READONLY asks for.
#include <cstring>

#include "base/ascii.h"
#include "base/messages.h"
#include "records/record_checks.h"

namespace gvl2db {
namespace {

struct TypeMap {
  const char* iec;
  const char* record;
};

constexpr TypeMap kIecTypes[] = {
    {"BOOL", "bo"},       {"SINT", "longout"},  {"INT", "longout"},  {"DINT", "longout"},
    {"LINT", "longout"},  {"USINT", "longout"}, {"UINT", "longout"}, {"UDINT", "longout"},
    {"ULINT", "longout"}, {"BYTE", "longout"},  {"WORD", "longout"}, {"DWORD", "longout"},
    {"LWORD", "longout"}, {"REAL", "ao"},       {"LREAL", "ao"},     {"STRING", "stringout"},
};

struct TypePair {
  const char* output;
  const char* input;
};

constexpr TypePair kPairs[] = {
    {"stringout", "stringin"}, {"ao", "ai"},
    {"longout", "longin"},     {"bo", "bi"},
    {"mbbo", "mbbi"},          {"mbboDirect", "mbbiDirect"},
};

bool equals_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (ascii_lower(*a) != ascii_lower(*b)) return false;
  }
  return *a == *b;
}

}  // namespace

int record_type_index(const char* type) {
  for (int i = 0; i < 6; ++i) {
    if (same_text(type, kPairs[i].output)) return 2 * i;
    if (same_text(type, kPairs[i].input)) return 2 * i + 1;
  }
  return -1;
}

const char* record_type_name(int index) {
  if (index < 0 || index >= 12) return nullptr;
  return index % 2 == 0 ? kPairs[index / 2].output : kPairs[index / 2].input;
}

int select_record_type(char* record_type, const char* iec_type) {
  if (iec_type == nullptr) {
    if (record_type != nullptr) record_type[0] = '\0';
    return 0;
  }
  // Work on a copy: the scanner passes one buffer as both arguments.
  char copy[kMaxText + 1];
  const size_t n = copy_cut(copy, iec_type, kMaxText, true);
  const char* chosen = "ao";
  int result = 0;
  if (n >= 3 && n <= 6) {  // every IEC type name listed has 3 to 6 letters
    for (const TypeMap& m : kIecTypes) {
      if (m.iec[0] == copy[0] && std::strcmp(copy, m.iec) == 0) {
        chosen = m.record;
        result = 1;
        break;
      }
    }
  }
  if (record_type != nullptr) std::memcpy(record_type, chosen, std::strlen(chosen) + 1);
  return result;
}

int apply_record_direction(FieldTable& instance) {
  char* type = slot_value(instance, kSlotType);
  const char* readonly = slot_value(instance, kSlotReadonly);
  const char* name = slot_value(instance, kSlotName);
  if (type == nullptr || readonly == nullptr || name == nullptr) return 0;
  for (char* p = type; *p != '\0'; ++p) *p = ascii_lower(*p);
  bool input = readonly[0] == '1';
  for (const TypePair& pair : kPairs) {
    if (equals_ignoring_case(type, pair.output) || equals_ignoring_case(type, pair.input)) {
      const char* wanted = input ? pair.input : pair.output;
      std::memcpy(type, wanted, std::strlen(wanted) + 1);
      return 1;
    }
  }
  report("ERROR: Unknown or unsupported EPICS record type %s in %s.\n", type, name);
  return 0;
}

}  // namespace gvl2db
