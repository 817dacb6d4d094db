// FieldTable operations: lookup, setting with the name checks, templates and
// copies.
#include "fields/field_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/allocation.h"
#include "base/ascii.h"
#include "base/char_class.h"
#include "base/messages.h"

namespace gvl2db {
namespace {

// The name as every operation sees it: its first 100 characters, upper case.
struct PreparedName {
  char text[kMaxText];
  size_t length = 0;
  bool changed = false;   // the upper-casing changed a byte
  bool syntax_ok = true;  // only letters, digits and '_': the block syntax can carry it
  std::string_view view() const { return std::string_view(text, length); }
};

PreparedName prepare_name(std::string_view name) {
  PreparedName p;
  p.length = name.size() < kMaxText ? name.size() : kMaxText;
  for (size_t i = 0; i < p.length; ++i) {
    p.text[i] = ascii_upper(name[i]);
    p.changed = p.changed || p.text[i] != name[i];
    p.syntax_ok = p.syntax_ok && has_class(name[i], kNameChar);
  }
  return p;
}

std::string_view cut(std::string_view text) {
  return std::string_view(text.data(), std::min(text.size(), kMaxText));
}

// A name stands at most once in a table; a listed name is found through
// its index, any other by its bytes.
Field* find_upper(FieldTable& table, std::string_view upper_name, const FieldNameClass& cls) {
  if (cls.index >= 0) return find_known_field(table, cls);
  for (int i = table.count - 1; i >= 0; --i) {
    if (same_text(table.fields[i].name, upper_name)) return &table.fields[i];
  }
  return nullptr;
}

// A new field in the first empty slot, for a name already checked. `name`
// must last as long as the table.
Field* append_field(FieldTable& table, std::string_view name, const FieldNameClass& cls) {
  if (table.count == kMaxFields) return nullptr;
  if (cls.index >= 0) table.listed_slot[cls.index] = static_cast<int8_t>(table.count);
  Field& f = table.fields[table.count++];
  f.name = name;
  f.numeric = cls.numeric;
  f.listed = cls.index;
  f.value = {};
  f.place = nullptr;
  f.property = 0;
  return &f;
}

int slot_of(const FieldTable& table, const Field& f) {
  return static_cast<int>(&f - table.fields);
}

}  // namespace

namespace {

bool in_room(const FieldTable& t, std::string_view text) {
  return text.data() >= t.room && text.data() < t.room + sizeof t.room;
}

// Moves the texts still in use to the start of the room.
void compact_room(FieldTable& t) {
  char moved[sizeof t.room];  // no more than the room holds
  size_t used = 0;
  auto keep = [&](std::string_view& text) {
    if (!in_room(t, text)) return;
    std::memcpy(moved + used, text.data(), text.size());
    text = std::string_view(t.room + used, text.size());
    used += text.size();
  };
  for (int i = 0; i < t.count; ++i) {
    keep(t.fields[i].name);
    keep(t.fields[i].value);
  }
  std::memcpy(t.room, moved, used);
  t.room_used = used;
}

}  // namespace

std::string_view keep_text(FieldTable& table, std::string_view text) {
  text = cut(text);
  char* kept = table.room + table.room_used;
  if (table.room_used + text.size() > sizeof table.room) {
    char copy[kMaxText];
    std::memcpy(copy, text.data(), text.size());  // the text may lie in the room, which moves
    compact_room(table);
    kept = table.room + table.room_used;
    std::memcpy(kept, copy, text.size());
  } else {
    // A text in the room lies before room_used: the copy cannot overlap it.
    std::memcpy(kept, text.data(), text.size());
  }
  table.room_used += text.size();
  return std::string_view(kept, text.size());
}

void set_slot_value(FieldTable& table, int slot, std::string_view value, Texts texts) {
  table.fields[slot].value = texts == Texts::kCopy ? keep_text(table, value) : cut(value);
}

Field* set_field(FieldTable* table, std::string_view name, std::string_view value, Texts texts,
                 const FieldSource& from) {
  if (table == nullptr) return nullptr;
  PreparedName p = prepare_name(name);
  FieldNameClass cls = classify_field_name(p.view());
  if (cls.forbidden || !p.syntax_ok) {
    report_at({.at = from.place}, "ERROR: Illegale EPICS database field %s.\n", p.view());
    return nullptr;
  }
  if (!cls.known && !from.defined) {
    report_at({.at = from.place, .kind = WarningKind::kUnusualField},
              "WARNING: Unusual EPICS database field %s.\n", p.view());
  }
  Field* f = find_upper(*table, p.view(), cls);
  if (f == nullptr) {
    if (table->count == kMaxFields) return nullptr;
    std::string_view stored = cls.listed;
    if (stored.empty()) {
      if (texts == Texts::kLasting && !p.changed) {
        stored = cut(name);
      } else {
        stored = keep_text(*table, p.view());
      }
    }
    f = append_field(*table, stored, cls);
  }
  set_slot_value(*table, slot_of(*table, *f), value, texts);
  f->place = from.place;
  f->property = 0;
  return f;
}

Field* set_known_field(FieldTable* table, const FieldNameClass& known, std::string_view value,
                       Texts texts, const char* place) {
  if (table == nullptr) return nullptr;
  Field* f = find_known_field(*table, known);
  if (f == nullptr) f = append_field(*table, known.listed, known);
  if (f == nullptr) return nullptr;
  f->value = texts == Texts::kCopy ? keep_text(*table, value) : cut(value);
  f->place = place;
  f->property = 0;
  return f;
}

void remove_field(FieldTable& table, int slot) {
  if (slot < kDefaultFields || slot >= table.count) return;
  if (table.fields[slot].listed >= 0) table.listed_slot[table.fields[slot].listed] = -1;
  for (int i = slot + 1; i < table.count; ++i) {
    table.fields[i - 1] = table.fields[i];
    if (table.fields[i - 1].listed >= 0) {
      table.listed_slot[table.fields[i - 1].listed] = static_cast<int8_t>(i - 1);
    }
  }
  --table.count;
}

void append_default_fields(FieldTable& table) {
  struct Default {
    FieldNameClass name;
    std::string_view value;
  };
  static const Default defaults[] = {
      {classify_field_name("NAME"), ""},      {classify_field_name("TYPE"), ""},
      {classify_field_name("READONLY"), "0"}, {classify_field_name("OPC"), ""},
      {classify_field_name("DTYP"), "opc"},   {classify_field_name("TSE"), "-2"},
      {classify_field_name("PINI"), "0"}};
  for (const Default& d : defaults) {
    Field* f = append_field(table, d.name.listed, d.name);
    f->value = d.value;
  }
}

namespace {

// The fields and listed slots of a fresh template, made once the plain way
// (append_default_fields on an empty table): a template takes them as two
// copies of a fixed size, where appending them one by one was two fifths of
// a template's making.
struct FreshFields {
  Field fields[kDefaultFields];
  int8_t listed_slot[kListedNames];
};

const FreshFields& fresh_fields() {
  static const FreshFields fresh = [] {
    static FieldTable empty;
    std::fill(std::begin(empty.listed_slot), std::end(empty.listed_slot), int8_t{-1});
    append_default_fields(empty);
    FreshFields f;
    std::copy(empty.fields, empty.fields + kDefaultFields, f.fields);
    std::copy(std::begin(empty.listed_slot), std::end(empty.listed_slot), f.listed_slot);
    return f;
  }();
  return fresh;
}

}  // namespace

bool init_record_template(TableRef& table, std::string_view type_text,
                          std::string_view variable_name, Texts texts, const char* place) {
  if (table == nullptr) table = allocate_object<FieldTable>();
  if (table == nullptr) return false;
  FieldTable& t = *table;
  const FreshFields& fresh = fresh_fields();
  t.place = place;
  t.count = kDefaultFields;
  t.room_used = 0;
  clear_extras(t.extras);
  std::copy(std::begin(fresh.listed_slot), std::end(fresh.listed_slot), t.listed_slot);
  std::copy(std::begin(fresh.fields), std::end(fresh.fields), t.fields);
  set_slot_value(t, kSlotType, type_text, texts);
  set_slot_value(t, kSlotOpc, variable_name, texts);
  return true;
}

bool copy_field_table(TableRef* destination, const FieldTable* source) {
  if (destination == nullptr) return false;
  if (source == nullptr) {
    destination->reset();
    return false;
  }
  if (destination->get() == source) return true;
  if (!allocate_if_none(*destination)) return false;
  FieldTable& d = **destination;
  d.place = source->place;
  d.count = source->count;
  d.room_used = 0;
  clear_extras(d.extras);
  std::copy(source->fields, source->fields + source->count, d.fields);
  std::copy(std::begin(source->listed_slot), std::end(source->listed_slot), d.listed_slot);
  return true;
}

}  // namespace gvl2db
