// check_record: the last word on a record before it is written.
#include "records/record_checks.h"

#include <cstdlib>
#include <cstring>

#include "base/ascii.h"
#include "base/messages.h"
#include "records/macro_reference.h"

namespace gvl2db {
namespace {

constexpr size_t kMaxDesc = 28;
constexpr size_t kMaxEgu = 15;
// The EPICS database loader's limit on record names.
constexpr size_t kMaxChannelName = 60;

// Characters with which the EPICS loader refuses a record name, or which the
// database syntax cannot carry in one.
struct BadChannelChars {
  unsigned char of[256] = {};
  constexpr BadChannelChars() {
    for (char c : {' ', '\t', '"', '\'', '.', '$', '\\'}) of[static_cast<unsigned char>(c)] = 1;
  }
};
constexpr BadChannelChars kBadChannelChars;

// The names EPICS cannot create: empty, with a character it refuses, or too
// long. Each refusal has its own line. A '$' that starts a complete macro
// reference passes (the loader expands it first); the reference's other
// characters are checked like the rest.
int check_channel_name(const char* name, const char* variable) {
  if (name[0] == '\0') {
    report("ERROR: EPICS channel name of %s is empty.\n", variable);
    return 0;
  }
  const char* p = name;
  for (; *p != '\0'; ++p) {
    if (kBadChannelChars.of[static_cast<unsigned char>(*p)] &&
        (*p != '$' || macro_reference_length(p) == 0)) {
      report("ERROR: Character '%c' is not allowed in EPICS channel name %s.\n", *p, name);
      return 0;
    }
  }
  if (static_cast<size_t>(p - name) > kMaxChannelName) {
    report("ERROR: EPICS channel name %s is longer than 60 characters.\n", name);
    return 0;
  }
  return 1;
}

// 1 when strtod reads a number from `text` and nothing but white space
// follows it.
int strtod_takes_all(const char* text) {
  char* end = nullptr;
  std::strtod(text, &end);
  const char* p = end != nullptr ? end : text;
  while (is_c_space(*p)) ++p;
  return *p == '\0' ? 1 : 0;
}

}  // namespace

int is_numeric_text(const char* text) {
  if (text == nullptr) return 0;
  // strtod decides, but most values are plain decimals or plainly no
  // number: those are told apart here, and strtod is called only for the
  // forms it alone reads (exponents, hexadecimal, inf and nan).
  const char* q = text;
  while (is_c_space(*q)) ++q;
  const bool sign = *q == '+' || *q == '-';
  if (sign) ++q;
  const char* number = q;
  while (is_ascii_digit(*q)) ++q;
  bool digits = q != number;
  if (*q == '.') {
    const char* fraction = ++q;
    while (is_ascii_digit(*q)) ++q;
    digits = digits || q != fraction;
  }
  if (!digits) {
    if (q == number) {
      if (*q == '\0') return sign ? 0 : 1;  // empty or white space only: numerical
      const char c = ascii_lower(*q);
      if (c == 'i' || c == 'n') return strtod_takes_all(text);
    }
    return 0;  // nothing strtod could read as a number
  }
  const char c = ascii_lower(*q);
  if (c == 'e' || c == 'x') return strtod_takes_all(text);
  while (is_c_space(*q)) ++q;
  return *q == '\0' ? 1 : 0;
}

int check_record(FieldTable* instance, const ChannelNames* names, ChannelLookup* lookup) {
  if (instance == nullptr) return 0;
  if (instance->count <= kSlotDtyp) return 0;
  char* name = slot_value(*instance, kSlotName);
  const char* variable = slot_value(*instance, kSlotOpc);
  if (!derive_channel_name(name, variable)) return 0;
  if (!check_channel_name(name, variable)) return 0;
  // The written names are looked up last; their index slot loads meanwhile.
  const uint32_t name_hash = names != nullptr ? prefetch_channel(*names, name) : 0;
  if (!apply_record_direction(*instance)) return 0;

  const char* dtyp = slot_value(*instance, kSlotDtyp);
  if (!same_text(dtyp, "opc") && !same_text(dtyp, "opcRaw")) {
    report("ERROR: Unknown opc access type (DTYP) %s in %s.\n", dtyp, name);
    return 0;
  }
  if (FieldEntry* desc = find_upper_field(*instance, "DESC", 4)) {
    const char* value = entry_value(*desc);
    size_t length = std::strlen(value);
    if (length > kMaxDesc) {
      report("ERROR: EPICS record description in %s too long (%s) by %i.\n", name, value,
             static_cast<int>(length - kMaxDesc));
      return 0;
    }
  }
  if (FieldEntry* egu = find_upper_field(*instance, "EGU", 3)) {
    const char* value = entry_value(*egu);
    size_t length = std::strlen(value);
    if (length > kMaxEgu) {
      report("ERROR: EPICS record unit string in %s too long (%s) by %i.\n", name, value,
             static_cast<int>(length - kMaxEgu));
      return 0;
    }
  }
  if (names != nullptr) {
    const char* used = channel_type(*names, name, name_hash);
    if (used != nullptr && !same_text(used, slot_value(*instance, kSlotType))) {
      report("ERROR: EPICS channel name %s is already used by a %s record.\n", name, used);
      return 0;
    }
    if (lookup != nullptr) *lookup = ChannelLookup{used == nullptr, name_hash};
  }

  // One pass over the record finds the numeric fields; the warnings still
  // come in the fixed list order.
  const FieldEntry* numeric[kNumericFieldCount];
  uint64_t present = 0;  // bit i: numeric[i] is set
  for (int slot = 0; slot < instance->count; ++slot) {
    const FieldEntry& e = instance->entries[slot];
    if (e.numeric >= 0) {
      numeric[e.numeric] = &e;
      present |= uint64_t{1} << e.numeric;
    }
  }
  for (; present != 0; present &= present - 1) {
    int i = __builtin_ctzll(present);
    const char* value = entry_value(*numeric[i]);
    if (!is_numeric_text(value)) {
      report("WARNING: EPICS field %s in %s should be numerical (%s).\n", kNumericFields[i], name,
             value);
    }
  }
  return 1;
}

}  // namespace gvl2db
