// FieldTable operations: lookup, setting with the name checks, templates and
// deep copies.
#include "fields/field_table.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "base/ascii.h"
#include "base/messages.h"
#include "base/short_copy.h"

namespace gvl2db {
namespace {

// The name as every operation sees it: its first 100 characters, upper case.
struct PreparedName {
  char text[kMaxText + 1];
  size_t length;
  uint64_t key;
  bool syntax_ok;  // only A-Z, 0-9 and _: anything else would break the block syntax
};

// Upper case of every byte, and whether it may stand in a field name.
struct NameBytes {
  char upper[256] = {};
  unsigned char allowed[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c) {
      char ch = static_cast<char>(c);
      upper[c] = ascii_upper(ch);
      allowed[c] = is_ascii_upper(upper[c]) || is_ascii_digit(ch) || ch == '_';
    }
  }
};
constexpr NameBytes kNameBytes;

PreparedName prepare_name(const char* name) {
  PreparedName p;
  size_t n = 0;
  unsigned char ok = 1;
  while (n < kMaxText && name[n] != '\0') {
    unsigned char c = static_cast<unsigned char>(name[n]);
    ok &= kNameBytes.allowed[c];
    p.text[n++] = kNameBytes.upper[c];
  }
  p.text[n] = '\0';
  p.length = n;
  p.key = name_key(p.text, n);
  p.syntax_ok = ok != 0;
  return p;
}

FieldEntry* find_prepared(FieldTable& table, const char* name, size_t length, uint64_t key) {
  // A name stands at most once in a table, so the newest entries, the ones
  // a comment sets again and again, may be looked at first.
  for (int i = table.count - 1; i >= 0; --i) {
    FieldEntry& e = table.entries[i];
    // Names of the same length differ in their first 8 bytes exactly when
    // their keys do. (The length must be compared for short names too:
    // ABCDEFGH and ABCDEFGHI have one key.)
    if (e.key == key && e.name_length == length &&
        (length <= 8 || std::memcmp(e.block + 8, name + 8, length - 8) == 0)) {
      return &e;
    }
  }
  return nullptr;
}

}  // namespace

void set_entry_value(FieldEntry& e, const char* value) {
  copy_cut(entry_value(e), value, kMaxText);
}

namespace {

// A new entry in the first empty slot, for a name already checked.
FieldEntry* append_entry(FieldTable& table, const char* name, size_t length, uint64_t key,
                         int8_t numeric) {
  if (table.count == kMaxFields) return nullptr;
  FieldEntry& e = table.entries[table.count++];
  copy_short(e.block, name, length + 1);
  e.key = key;
  e.name_length = static_cast<uint8_t>(length);
  e.numeric = numeric;
  return &e;
}

// Makes `table` hold an empty table, reusing the block it already holds.
bool empty_table(TableRef& table) {
  if (table == nullptr) table.reset(new (std::nothrow) FieldTable);
  if (table == nullptr) return false;
  table->count = 0;
  return true;
}

}  // namespace

FieldEntry* find_field(FieldTable* table, const char* name) {
  if (table == nullptr || name == nullptr) return nullptr;
  PreparedName p = prepare_name(name);
  return find_prepared(*table, p.text, p.length, p.key);
}

FieldEntry* find_upper_field(FieldTable& table, const char* upper_name, size_t length) {
  return find_prepared(table, upper_name, length, name_key(upper_name, length));
}

FieldEntry* set_field(FieldTable* table, const char* name, const char* value) {
  if (table == nullptr || name == nullptr) return nullptr;
  PreparedName p = prepare_name(name);
  FieldNameClass cls = classify_field_key(p.key, p.length);
  if (cls.forbidden || !p.syntax_ok) {
    report("ERROR: Illegale EPICS database field %s.\n", p.text);
    return nullptr;
  }
  if (!cls.known) report("WARNING: Unusual EPICS database field %s.\n", p.text);
  FieldEntry* e = find_prepared(*table, p.text, p.length, p.key);
  if (e == nullptr) e = append_entry(*table, p.text, p.length, p.key, cls.numeric);
  if (e == nullptr) return nullptr;
  set_entry_value(*e, value);
  return e;
}

KnownField known_field(const char* upper_name) {
  size_t length = std::strlen(upper_name);
  uint64_t key = name_key(upper_name, length);
  return KnownField{upper_name, length, key, classify_field_key(key, length).numeric};
}

FieldEntry* set_known_field(FieldTable* table, const KnownField& f, const char* value) {
  if (table == nullptr) return nullptr;
  FieldEntry* e = find_prepared(*table, f.name, f.length, f.key);
  if (e == nullptr) e = append_entry(*table, f.name, f.length, f.key, f.numeric);
  if (e == nullptr) return nullptr;
  set_entry_value(*e, value);
  return e;
}

void free_field_table(TableRef& table) {
  table.reset();
}

int init_record_template(TableRef& table, const char* type_text, const char* variable_name) {
  if (!empty_table(table)) return 0;
  if (variable_name == nullptr || type_text == nullptr) return 0;
  // The seven defaults are known fields (no name checks, no messages); they
  // are built once and copied, and only TYPE and OPC differ per template.
  static const FieldTable* const defaults = [] {
    static FieldTable t;
    struct Default {
      const char* name;
      size_t length;
      int8_t numeric;
      const char* value;
    } const fields[] = {
        {"NAME", 4, -1, ""},    {"TYPE", 4, -1, ""}, {"READONLY", 8, -1, "0"}, {"OPC", 3, -1, ""},
        {"DTYP", 4, -1, "opc"}, {"TSE", 3, 0, "-2"}, {"PINI", 4, -1, "0"},
    };
    for (const Default& d : fields) {
      set_entry_value(*append_entry(t, d.name, d.length, name_key(d.name, d.length), d.numeric),
                      d.value);
    }
    return &t;
  }();
  // Each default name and value ends within the first 16 bytes of its
  // block, and nothing reads a block past its value's zero byte: copying
  // those bytes is copying the entry (a copy of the seven whole entries, 1.6
  // KB, was a good part of preparing a record).
  constexpr size_t kDefaultBytes = offsetof(FieldEntry, block) + 16;
  for (int i = 0; i < 7; ++i) {
    copy_short(reinterpret_cast<char*>(&table->entries[i]),
               reinterpret_cast<const char*>(&defaults->entries[i]), kDefaultBytes);
  }
  table->count = 7;
  set_entry_value(table->entries[kSlotType], type_text);
  set_entry_value(table->entries[kSlotOpc], variable_name);
  return 1;
}

int copy_field_table(TableRef* destination, const FieldTable* source) {
  if (destination == nullptr) return 0;
  if (source == nullptr) {
    destination->reset();
    return 0;
  }
  if (destination->get() == source) return 1;
  if (!empty_table(*destination)) return 0;
  // One copy of the filled entries: cheaper than measuring each one.
  FieldTable& d = **destination;
  std::memcpy(d.entries, source->entries, sizeof(FieldEntry) * static_cast<size_t>(source->count));
  d.count = source->count;
  return 1;
}

}  // namespace gvl2db
