// The in-memory form of one EPICS record: an ordered table of named text
// fields, and the checks that decide which field names may be stored.
//
// A FieldEntry is one fixed block holding the upper-case name, its zero
// byte, then the value and its zero byte. Names and values hold at most 100
// characters, so the value area always has room for 100 characters whatever
// the name; the record checks rely on that room when they rewrite NAME and
// TYPE in place. Slots 0 to 4 of every template and instance are NAME, TYPE,
// READONLY, OPC and DTYP, in that order; later fields follow in the order in
// which they were first set.
//
// A table holds its entries in place, filled from slot 0 without gaps: a
// record is prepared and copied for every published variable, and one block
// per table (reused when a table is rebuilt) keeps that free of allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gvl2db {

inline constexpr int kMaxText = 100;     // longest kept name or value
inline constexpr int kEntryBytes = 220;  // one FieldEntry block
inline constexpr int kMaxFields = 100;   // slots that may be filled

enum FieldSlot { kSlotName = 0, kSlotType = 1, kSlotReadonly = 2, kSlotOpc = 3, kSlotDtyp = 4 };

struct FieldEntry {
  uint64_t key;         // the name's first 8 bytes, zero-padded: compared before the name
  uint8_t name_length;  // the value area begins at block + name_length + 1
  int8_t numeric;       // position in the list of numeric fields, or -1
  char block[kEntryBytes];
};

// The first 8 bytes of a name of `length` bytes, zero-padded, as one word.
constexpr uint64_t name_key(const char* name, size_t length) {
  uint64_t key = 0;
  for (size_t i = 0; i < length && i < 8; ++i) {
    key |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return key;
}

struct FieldTable {
  int count = 0;  // slots 0 .. count-1 are filled, the rest empty
  FieldEntry entries[kMaxFields];
};

using TableRef = std::unique_ptr<FieldTable>;

// The entry in `slot`, or nullptr when the slot is empty.
inline FieldEntry* field_at(FieldTable& t, int slot) {
  return slot >= 0 && slot < t.count ? &t.entries[slot] : nullptr;
}
inline const FieldEntry* field_at(const FieldTable& t, int slot) {
  return slot >= 0 && slot < t.count ? &t.entries[slot] : nullptr;
}

// The entry's name and its value area (right after the name's zero byte).
inline const char* entry_name(const FieldEntry& e) {
  return e.block;
}
inline char* entry_value(FieldEntry& e) {
  return e.block + e.name_length + 1;
}
inline const char* entry_value(const FieldEntry& e) {
  return e.block + e.name_length + 1;
}

// The value held in a slot, or nullptr when the slot is empty.
inline char* slot_value(FieldTable& table, int slot) {
  FieldEntry* e = field_at(table, slot);
  return e != nullptr ? entry_value(*e) : nullptr;
}

// Finds the entry named `name` (compared after upper-casing and the
// 100-character cut), or nullptr.
FieldEntry* find_field(FieldTable* table, const char* name);

// find_field for a name that is already upper case and at most 100 long.
FieldEntry* find_upper_field(FieldTable& table, const char* upper_name, size_t length);

// Sets field `name` to `value` (both cut to 100 characters, a missing value
// stores the empty text). Refuses the forbidden names and names with
// characters outside A-Z, 0-9 and _ with an error, warns about names that are
// not known EPICS fields. Gives the entry now holding the value, or nullptr
// when nothing was set.
FieldEntry* set_field(FieldTable* table, const char* name, const char* value);

// A known field name, prepared once: set_known_field is set_field for it,
// without the name checks (it passes them all and prints nothing).
struct KnownField {
  const char* name;  // upper case
  size_t length;
  uint64_t key;
  int8_t numeric;
};
KnownField known_field(const char* upper_name);
FieldEntry* set_known_field(FieldTable* table, const KnownField& field, const char* value);

// Replaces the value of an entry (cut to 100 characters; none stores "").
void set_entry_value(FieldEntry& entry, const char* value);

// Releases the table held by `table`; afterwards it holds none.
void free_field_table(TableRef& table);

// Rebuilds `table` as a fresh record template with its seven default fields.
// Gives 1 on success; 0 when the table cannot be allocated (then it holds
// none) or a text is missing (then it holds an empty table).
int init_record_template(TableRef& table, const char* type_text, const char* variable_name);

// Makes *destination a deep copy of `source`. Gives 1 when the whole source
// was copied; 0 without a destination, or without a source (the destination
// then holds none), or when the table cannot be allocated.
int copy_field_table(TableRef* destination, const FieldTable* source);

// What the fixed name lists say of an upper-case field name.
struct FieldNameClass {
  bool forbidden = false;  // refused by set_field (the empty name too)
  bool known = false;      // accepted without a warning
  int8_t numeric = -1;     // position in the list of numeric fields, or -1
};
FieldNameClass classify_field_name(const char* upper_name, size_t length);
// The same for a name given by its key (name_key) and length.
FieldNameClass classify_field_key(uint64_t key, size_t length);

// The fields whose values must be numerical, in the order of their warnings.
inline constexpr int kNumericFieldCount = 33;
inline constexpr const char* kNumericFields[kNumericFieldCount] = {
    "TSE",  "HOPR", "LOPR", "DRVH", "DRVL", "EGUF", "EGUL", "AOFF", "ASLO", "ESLO", "SMOO",
    "PREC", "HIHI", "LOLO", "HIGH", "LOW",  "HYST", "ZRVL", "ONVL", "TWVL", "THVL", "FRVL",
    "FVVL", "SXVL", "SVVL", "EIVL", "NIVL", "TEVL", "ELVL", "TVVL", "TTVL", "FTVL", "FFVL"};

}  // namespace gvl2db
