// The in-memory form of one EPICS record: an ordered table of named text
// fields, and the checks that decide which field names may be stored.
//
// A field is a pair of texts, each a (pointer, length) slice. A slice points
// where the text already lies and lasts (the input, a name list, a literal);
// only a text that the table must make itself (an upper-cased name, a value
// joined from several pieces, a value the caller does not keep) is copied,
// into the room the table holds for its slot. Names and values hold at most
// 100 characters. Slots 0 to 6 of every template, and of every instance
// copied from one, are NAME, TYPE, READONLY, OPC, DTYP, TSE and PINI; later
// fields follow in the order in which they were first set.
//
// An instance is a copy of its template's slices: it stays valid while the
// template is not changed, which the scanner guarantees (a template changes
// only between the records made from it).
//
// Beside the fields, a table holds the record's aliases and info tags
// (record_extras.h); a fresh template and a fresh copy have none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "base/bounded_text.h"
#include "base/messages.h"
#include "fields/field_names.h"
#include "fields/record_extras.h"

namespace gvl2db {

inline constexpr int kMaxFields = 100;  // slots that may be filled

enum FieldSlot {
  kSlotName = 0,
  kSlotType = 1,
  kSlotReadonly = 2,
  kSlotOpc = 3,
  kSlotDtyp = 4,
  kSlotTse = 5,
  kSlotPini = 6
};
inline constexpr int kDefaultFields = 7;  // the slots every template fills

struct Field {
  std::string_view name = {};  // upper case
  std::string_view value = {};
  const char* place = nullptr;  // in the input: what set the field last, or none
  int8_t numeric = -1;          // position in the list of numeric fields, or -1
  int8_t listed = -1;           // position among the listed names (field_names.h), or -1
  uint8_t property = 0;         // the OPC property (100 to 107) that set it last, or 0
};

struct FieldTable {
  const char* place = nullptr;  // in the input: the declaration's variable name, or none
  int count = 0;                // slots 0 .. count-1 are filled, the rest empty
  Field fields[kMaxFields];
  int8_t listed_slot[kListedNames];  // the slot of each listed name, or -1
  // The texts the table made itself, one after another. A replaced value
  // leaves its old bytes behind until the room is full; the texts still in
  // use are then moved together (they never need more than 100 names and
  // 100 values).
  size_t room_used = 0;
  char room[4 * kMaxFields * kMaxText];
  RecordExtras extras;  // the alias and info lines after the fields
};

using TableRef = std::unique_ptr<FieldTable>;

// Whether the texts given to an operation last as long as the table (and so
// may be kept as slices), or must be copied.
enum class Texts { kCopy, kLasting };

// The field of a listed name (`known` from classify_field_name of a name in
// the lists), or none: a listed name is found through its index.
inline const Field* find_known_field(const FieldTable& table, const FieldNameClass& known) {
  const int slot = known.index >= 0 ? table.listed_slot[known.index] : -1;
  return slot >= 0 ? &table.fields[slot] : nullptr;
}
inline Field* find_known_field(FieldTable& table, const FieldNameClass& known) {
  return const_cast<Field*>(find_known_field(std::as_const(table), known));
}

// Where a field's setting stands in the input, and what the run knows of it.
struct FieldSource {
  const char* place = nullptr;  // what sets it: the field's place, and its messages'
  bool defined = false;         // the record type's definition has the name: no "Unusual" warning
};

// Sets a field: the name is cut to 100 characters and raised to upper case;
// a forbidden name, or one with a character other than a letter, digit or
// '_', is refused with an error; a name in neither list warns (unless
// `from` says it is defined) and is set. Gives the field, or nullptr when
// nothing was set (also when the table is full or missing).
Field* set_field(FieldTable* table, std::string_view name, std::string_view value,
                 Texts texts = Texts::kCopy, const FieldSource& from = {});

// Sets a field of a listed name (the scanner's own fields: `known` comes
// from classify_field_name), without the name checks and their messages.
Field* set_known_field(FieldTable* table, const FieldNameClass& known, std::string_view value,
                       Texts texts = Texts::kCopy, const char* place = nullptr);

// What a message about the record, or about one of its fields (where it was
// set, else the declaration), points at; the record is named by its channel
// name (slot 0), none while it is empty.
inline std::string_view channel_of(const FieldTable& t) {
  const std::string_view name = t.fields[kSlotName].value;
  return name.empty() ? std::string_view() : name;
}
inline MessageSource about_record(const FieldTable& t, WarningKind kind = WarningKind::kAlways) {
  return {t.place, channel_of(t), kind};
}
inline MessageSource about_field(const FieldTable& t, const Field& f,
                                 WarningKind kind = WarningKind::kAlways) {
  return {f.place != nullptr ? f.place : t.place, channel_of(t), kind};
}

// Takes the field in slot `slot` (one after the seven default ones) out of
// the table; the fields after it move up one slot, in their order.
void remove_field(FieldTable& table, int slot);

// Copies `text` (cut to 100 characters) into the table's room and gives the
// copy, which lasts until the table is rebuilt.
std::string_view keep_text(FieldTable& table, std::string_view text);

// Replaces the value of slot `slot` (cut to 100 characters).
void set_slot_value(FieldTable& table, int slot, std::string_view value,
                    Texts texts = Texts::kCopy);

// Appends the seven default fields (NAME, TYPE and OPC empty) to a table
// without fields and without listed slots: the plain way, which
// init_record_template takes a copy of.
void append_default_fields(FieldTable& table);

// Rebuilds `table` as a fresh record template with its seven default fields
// (reusing the table it holds), the declaration at `place`. Gives false
// when the table cannot be allocated (then it holds none).
bool init_record_template(TableRef& table, std::string_view type_text,
                          std::string_view variable_name, Texts texts = Texts::kCopy,
                          const char* place = nullptr);

// Makes *destination a copy of `source` (its slices; see above). Gives false
// without a destination, or without a source (the destination then holds
// none), or when the table cannot be allocated.
bool copy_field_table(TableRef* destination, const FieldTable* source);

}  // namespace gvl2db
