// FieldTable operations: lookup, setting with the name checks, templates and
// deep copies.
#include "fields/field_table.h"

#include <cstring>
#include <new>

#include "base/ascii.h"
#include "base/messages.h"

namespace gvl2db {
namespace {

// The name as every operation sees it: its first 100 characters, upper case.
struct PreparedName {
  char text[kMaxText + 1];
  size_t length;
};

PreparedName prepare_name(const char* name) {
  PreparedName p;
  size_t n = 0;
  while (n < kMaxText && name[n] != '\0') {
    p.text[n] = ascii_upper(name[n]);
    ++n;
  }
  p.text[n] = '\0';
  p.length = n;
  return p;
}

// Field names end up between "field(" and "," in the database; anything but
// A-Z, 0-9 and _ there would break the block syntax.
bool is_field_name_charset(const PreparedName& p) {
  for (size_t i = 0; i < p.length; ++i) {
    char c = p.text[i];
    if (!(is_ascii_upper(c) || is_ascii_digit(c) || c == '_')) return false;
  }
  return true;
}

FieldEntry* find_prepared(FieldTable& table, const PreparedName& p) {
  for (int i = 0; i < kMaxFields; ++i) {
    FieldEntry* e = table.slots[i].get();
    if (e == nullptr) return nullptr;
    if (std::memcmp(e->block, p.text, p.length + 1) == 0) return e;
  }
  return nullptr;
}

std::unique_ptr<FieldTable> new_table() {
  return std::unique_ptr<FieldTable>(new (std::nothrow) FieldTable());
}

std::unique_ptr<FieldEntry> new_entry() {
  return std::unique_ptr<FieldEntry>(new (std::nothrow) FieldEntry());
}

}  // namespace

char* entry_value(FieldEntry& e) {
  return e.block + std::strlen(e.block) + 1;
}
const char* entry_value(const FieldEntry& e) {
  return e.block + std::strlen(e.block) + 1;
}

char* slot_value(FieldTable& table, int slot) {
  FieldEntry* e = table.slots[slot].get();
  return e != nullptr ? entry_value(*e) : nullptr;
}

FieldEntry* find_field(FieldTable* table, const char* name) {
  if (table == nullptr || name == nullptr) return nullptr;
  return find_prepared(*table, prepare_name(name));
}

FieldEntry* set_field(FieldTable* table, const char* name, const char* value) {
  if (table == nullptr || name == nullptr) return nullptr;
  PreparedName p = prepare_name(name);
  if (is_forbidden_field_name(p.text) || !is_field_name_charset(p)) {
    report("ERROR: Illegale EPICS database field %s.\n", p.text);
    return nullptr;
  }
  if (!is_known_field_name(p.text)) report("WARNING: Unusual EPICS database field %s.\n", p.text);
  FieldEntry* e = find_prepared(*table, p);
  if (e == nullptr) {
    int slot = 0;
    while (slot < kMaxFields && table->slots[slot] != nullptr) ++slot;
    if (slot == kMaxFields) return nullptr;
    table->slots[slot] = new_entry();
    e = table->slots[slot].get();
    if (e == nullptr) return nullptr;
    std::memcpy(e->block, p.text, p.length + 1);
  }
  char* v = e->block + p.length + 1;
  size_t n = 0;
  if (value != nullptr) {
    while (n < kMaxText && value[n] != '\0') {
      v[n] = value[n];
      ++n;
    }
  }
  v[n] = '\0';
  return e;
}

void free_field_table(TableRef& table) {
  table.reset();
}

int init_record_template(TableRef& table, const char* type_text, const char* variable_name) {
  table.reset();
  table = new_table();
  if (table == nullptr) return 0;
  if (variable_name == nullptr || type_text == nullptr) return 0;
  set_field(table.get(), "NAME", "");
  set_field(table.get(), "TYPE", type_text);
  set_field(table.get(), "READONLY", "0");
  set_field(table.get(), "OPC", variable_name);
  set_field(table.get(), "DTYP", "opc");
  set_field(table.get(), "TSE", "-2");
  set_field(table.get(), "PINI", "0");
  return 1;
}

int copy_field_table(TableRef* destination, const FieldTable* source) {
  if (destination == nullptr) return 0;
  destination->reset();
  if (source == nullptr) return 0;
  *destination = new_table();
  if (*destination == nullptr) return 0;
  for (int i = 0; i < kMaxFields && source->slots[i] != nullptr; ++i) {
    std::unique_ptr<FieldEntry> e = new_entry();
    if (e == nullptr) return 0;
    std::memcpy(e->block, source->slots[i]->block, kEntryBytes);
    (*destination)->slots[i] = std::move(e);
  }
  return 1;
}

}  // namespace gvl2db
