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
#pragma once

#include <memory>

namespace gvl2db {

inline constexpr int kMaxText = 100;     // longest kept name or value
inline constexpr int kEntryBytes = 220;  // one FieldEntry block
inline constexpr int kTableSlots = 103;  // slots per table
inline constexpr int kMaxFields = 100;   // slots that may be filled

enum FieldSlot { kSlotName = 0, kSlotType = 1, kSlotReadonly = 2, kSlotOpc = 3, kSlotDtyp = 4 };

struct FieldEntry {
  char block[kEntryBytes];
};

struct FieldTable {
  std::unique_ptr<FieldEntry> slots[kTableSlots];
};

using TableRef = std::unique_ptr<FieldTable>;

// The entry's name and its value area (right after the name's zero byte).
inline const char* entry_name(const FieldEntry& e) {
  return e.block;
}
char* entry_value(FieldEntry& e);
const char* entry_value(const FieldEntry& e);

// The value held in a slot, or nullptr when the slot is empty.
char* slot_value(FieldTable& table, int slot);

// Finds the entry named `name` (compared after upper-casing and the
// 100-character cut), or nullptr.
FieldEntry* find_field(FieldTable* table, const char* name);

// Sets field `name` to `value` (both cut to 100 characters, a missing value
// stores the empty text). Refuses the forbidden names and names with
// characters outside A-Z, 0-9 and _ with an error, warns about names that are
// not known EPICS fields. Gives the entry now holding the value, or nullptr
// when nothing was set.
FieldEntry* set_field(FieldTable* table, const char* name, const char* value);

// Releases the table held by `table`; afterwards it holds none.
void free_field_table(TableRef& table);

// Rebuilds `table` as a fresh record template with its seven default fields.
// Gives 1 on success; 0 when the table cannot be allocated (then it holds
// none) or a text is missing (then it holds an empty table).
int init_record_template(TableRef& table, const char* type_text, const char* variable_name);

// Makes *destination a deep copy of `source`. Gives 1 when the whole source
// was copied; 0 without a destination, without a source (destination then
// holds none) or when an allocation fails.
int copy_field_table(TableRef* destination, const FieldTable* source);

// Membership in the two fixed name lists (exact, upper-case names).
bool is_forbidden_field_name(const char* upper_name);
bool is_known_field_name(const char* upper_name);

}  // namespace gvl2db
