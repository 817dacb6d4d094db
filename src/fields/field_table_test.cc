// Field table: name preparation, the two name lists, slot order, the
// 100-field and 100-character limits, templates and deep copies.
#include "fields/field_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "base/ascii.h"
#include "capture.h"
#include "fields/field_names.h"

namespace gvl2db {
namespace {

// The field in `slot`, or nullptr when the slot is empty.
const Field* field_at(const FieldTable& t, int slot) {
  return slot >= 0 && slot < t.count ? &t.fields[slot] : nullptr;
}

// The field of that name (any letter case, cut to 100 characters), or none.
Field* find_field(FieldTable* t, std::string_view name) {
  if (t == nullptr) return nullptr;
  std::string upper(name.substr(0, kMaxText));
  for (char& c : upper) c = ascii_upper(c);
  for (int i = 0; i < t->count; ++i) {
    if (t->fields[i].name == upper) return &t->fields[i];
  }
  return nullptr;
}

// "NAME=value" for every filled slot, in slot order.
std::string dump(FieldTable& t) {
  std::string s;
  for (int i = 0; field_at(t, i) != nullptr; ++i) {
    s += std::string(field_at(t, i)->name) + "=" + std::string(field_at(t, i)->value) + ";";
  }
  return s;
}

TableRef fresh_template() {
  TableRef t;
  EXPECT_TRUE(init_record_template(t, "BOOL", "X1ABC_Pump"));
  return t;
}

TEST(FieldTable, TemplateHoldsTheSevenDefaultsInOrder) {
  CapturedMessages m;
  TableRef t = fresh_template();
  EXPECT_EQ(dump(*t), "NAME=;TYPE=BOOL;READONLY=0;OPC=X1ABC_Pump;DTYP=opc;TSE=-2;PINI=0;");
  EXPECT_EQ(m.text, "");
}

// A template is made from a copy of the default fields; made the plain way,
// by appending them to an empty table, it is the same, also where the table
// held a record with more fields before.
TEST(FieldTable, TemplateMatchesTheDefaultsAppended) {
  CapturedMessages m;
  TableRef t = fresh_template();
  set_field(t.get(), "DESC", "Main pump");
  set_field(t.get(), "egu", "A");
  set_field(t.get(), "FOO", "1");
  set_slot_value(*t, kSlotName, "X1:ABC-PUMP");
  set_slot_value(*t, kSlotDtyp, "opcRaw");
  add_alias(t->extras, "X1:OLD-PUMP");
  const char text[] = "X1ABC_Tank : REAL;";
  ASSERT_TRUE(init_record_template(t, "REAL", "X1ABC_Tank", Texts::kCopy, text));
  TableRef plain(new FieldTable);
  std::fill(std::begin(plain->listed_slot), std::end(plain->listed_slot), int8_t{-1});
  append_default_fields(*plain);
  set_slot_value(*plain, kSlotType, "REAL");
  set_slot_value(*plain, kSlotOpc, "X1ABC_Tank");
  ASSERT_EQ(t->count, plain->count);
  EXPECT_EQ(t->place, text);
  for (int i = 0; i < t->count; ++i) {
    const Field& a = t->fields[i];
    const Field& b = plain->fields[i];
    EXPECT_EQ(a.name, b.name) << i;
    EXPECT_EQ(a.value, b.value) << i;
    EXPECT_EQ(a.place, b.place) << i;
    EXPECT_EQ(a.numeric, b.numeric) << i;
    EXPECT_EQ(a.listed, b.listed) << i;
  }
  for (int i = 0; i < kListedNames; ++i) EXPECT_EQ(t->listed_slot[i], plain->listed_slot[i]) << i;
  EXPECT_FALSE(has_extras(t->extras));
  EXPECT_EQ(dump(*t), "NAME=;TYPE=REAL;READONLY=0;OPC=X1ABC_Tank;DTYP=opc;TSE=-2;PINI=0;");
}

TEST(FieldTable, SetFieldMessagesAndResults) {
  // name given, value, whether it is stored, the stored name, the message.
  struct Case {
    const char* name;
    const char* value;
    const char* stored;  // nullptr: refused
    const char* message;
  } cases[] = {
      {"desc", "Main pump", "DESC", ""},
      {"Egu", "degC", "EGU", ""},
      {"foo", "1", "FOO", "WARNING: Unusual EPICS database field FOO.\n"},
      {"my_field2", "x", "MY_FIELD2", "WARNING: Unusual EPICS database field MY_FIELD2.\n"},
      {"scan", "1", nullptr, "ERROR: Illegale EPICS database field SCAN.\n"},
      {"Dol", "1", nullptr, "ERROR: Illegale EPICS database field DOL.\n"},
      {"INP", "1", nullptr, "ERROR: Illegale EPICS database field INP.\n"},
      {"val", "1", nullptr, "ERROR: Illegale EPICS database field VAL.\n"},
      {"RVAL", "1", nullptr, "ERROR: Illegale EPICS database field RVAL.\n"},
      {"init", "1", nullptr, "ERROR: Illegale EPICS database field INIT.\n"},
      {"", "1", nullptr, "ERROR: Illegale EPICS database field .\n"},
      // Names that would break the block syntax are refused like forbidden ones.
      {"X),FIELD(SCAN", "1", nullptr, "ERROR: Illegale EPICS database field X),FIELD(SCAN.\n"},
      {"DE SC", "1", nullptr, "ERROR: Illegale EPICS database field DE SC.\n"},
      {"A\"B", "1", nullptr, "ERROR: Illegale EPICS database field A\"B.\n"},
      {"\xe4gu", "1", nullptr, "ERROR: Illegale EPICS database field \xe4GU.\n"},
      {"DESC.", "1", nullptr, "ERROR: Illegale EPICS database field DESC..\n"},
  };
  for (const Case& c : cases) {
    CapturedMessages m;
    TableRef t = fresh_template();
    Field* e = set_field(t.get(), c.name, c.value);
    EXPECT_EQ(m.text, c.message) << c.name;
    if (c.stored == nullptr) {
      EXPECT_EQ(e, nullptr) << c.name;
      EXPECT_EQ(field_at(*t, 7), nullptr) << c.name;
    } else {
      ASSERT_NE(e, nullptr) << c.name;
      EXPECT_EQ(field_at(*t, 7), e);
      EXPECT_EQ(e->name, c.stored);
      EXPECT_EQ(e->value, c.value);
      EXPECT_EQ(find_field(t.get(), c.name), e);
    }
  }
}

TEST(FieldTable, ReplacingKeepsTheSlotAndWarnsAgain) {
  CapturedMessages m;
  TableRef t = fresh_template();
  set_field(t.get(), "TSE", "0");
  EXPECT_EQ(dump(*t), "NAME=;TYPE=BOOL;READONLY=0;OPC=X1ABC_Pump;DTYP=opc;TSE=0;PINI=0;");
  set_field(t.get(), "foo", "1");
  set_field(t.get(), "DESC", "d");
  set_field(t.get(), "FOO", "2");
  EXPECT_EQ(m.take(),
            "WARNING: Unusual EPICS database field FOO.\n"
            "WARNING: Unusual EPICS database field FOO.\n");
  EXPECT_EQ(dump(*t),
            "NAME=;TYPE=BOOL;READONLY=0;OPC=X1ABC_Pump;DTYP=opc;TSE=0;PINI=0;FOO=2;DESC=d;");
  EXPECT_NE(find_field(t.get(), "Desc"), nullptr);
  EXPECT_EQ(find_field(t.get(), "EGU"), nullptr);
  EXPECT_EQ(find_field(nullptr, "DESC"), nullptr);
}

// Names that share their first 8 bytes are different fields, whichever is
// set or looked up first, and whatever the length of the shorter one.
TEST(FieldTable, NamesSharingTheirFirstEightBytesStayApart) {
  CapturedMessages m;
  for (const char* first : {"ABCDEFGHI", "ABCDEFGH"}) {
    const char* second = first[8] != '\0' ? "ABCDEFGH" : "ABCDEFGHI";
    TableRef t = fresh_template();
    set_field(t.get(), first, "1");
    set_field(t.get(), second, "2");
    set_field(t.get(), "READONLYX", "3");
    set_field(t.get(), "ABCDEFGHIJ", "4");
    EXPECT_EQ(dump(*t),
              std::string("NAME=;TYPE=BOOL;READONLY=0;OPC=X1ABC_Pump;DTYP=opc;TSE=-2;PINI=0;") +
                  first + "=1;" + second + "=2;READONLYX=3;ABCDEFGHIJ=4;")
        << first;
    EXPECT_EQ(find_field(t.get(), "ABCDEFGH")->value, first[8] == '\0' ? "1" : "2");
    EXPECT_EQ(find_field(t.get(), "READONLY")->value, "0") << first;
    EXPECT_EQ(find_field(t.get(), "ABCDEFG"), nullptr) << first;
  }
}

TEST(FieldTable, LongNamesAndValuesAreCutAt100) {
  CapturedMessages m;
  TableRef t = fresh_template();
  std::string value(150, 'v');
  ASSERT_NE(set_field(t.get(), "DESC", value.c_str()), nullptr);
  EXPECT_EQ(std::string(find_field(t.get(), "DESC")->value), std::string(100, 'v'));

  std::string name(120, 'n');
  Field* e = set_field(t.get(), name.c_str(), value.c_str());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->name), std::string(100, 'N'));
  EXPECT_EQ(std::string(e->value), std::string(100, 'v'));
  // A name that differs only after its 100th character finds the same entry.
  EXPECT_EQ(find_field(t.get(), (std::string(100, 'n') + "xyz").c_str()), e);
  EXPECT_EQ(m.take(), "WARNING: Unusual EPICS database field " + std::string(100, 'N') + ".\n");
}

TEST(FieldTable, MissingArgumentsAndValues) {
  CapturedMessages m;
  TableRef t = fresh_template();
  EXPECT_EQ(set_field(nullptr, "DESC", "x"), nullptr);
  Field* e = set_field(t.get(), "DESC", "");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->value, "");
  EXPECT_EQ(m.text, "");
}

TEST(FieldTable, AHundredFieldsAtMost) {
  CapturedMessages m;
  TableRef t = fresh_template();
  for (int i = 7; i < kMaxFields; ++i) {
    ASSERT_NE(set_field(t.get(), std::string("F").append(std::to_string(i)).c_str(), "1"), nullptr);
  }
  m.take();
  EXPECT_EQ(set_field(t.get(), "DESC", "new"), nullptr);
  EXPECT_EQ(m.take(), "");
  Field* e = set_field(t.get(), "F50", "2");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->value, "2");
  EXPECT_EQ(field_at(*t, kMaxFields), nullptr);
}

// Values replaced again and again fill the table's room many times over:
// each compaction must keep every name and value still in use, also a value
// set from a text that lies in the room itself.
TEST(FieldTable, AFullRoomKeepsEveryTextInUse) {
  CapturedMessages m;
  TableRef t = fresh_template();
  auto name_of = [](int i) { return std::string(97, 'n') + std::to_string(100 + i); };
  auto value_of = [](int i, int round) {
    return std::string(90, static_cast<char>('a' + (i + round) % 26)) + std::to_string(i) + "-" +
           std::to_string(round);
  };
  constexpr int kFields = 90;
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < kFields; ++i) {
      ASSERT_NE(set_field(t.get(), name_of(i), value_of(i, round)), nullptr);
    }
    // The first field's value becomes a copy of the last one's, read from the room.
    const std::string_view last = field_at(*t, 7 + kFields - 1)->value;
    ASSERT_NE(set_field(t.get(), name_of(0), last), nullptr);
    for (int i = 0; i < kFields; ++i) {
      const Field* f = field_at(*t, 7 + i);
      ASSERT_NE(f, nullptr);
      std::string upper = name_of(i);
      for (char& c : upper) c = ascii_upper(c);
      EXPECT_EQ(f->name, upper) << "round " << round << ", field " << i;
      EXPECT_EQ(f->value, value_of(i == 0 ? kFields - 1 : i, round))
          << "round " << round << ", field " << i;
    }
  }
  const std::string defaults = "NAME=;TYPE=BOOL;READONLY=0;OPC=X1ABC_Pump;DTYP=opc;TSE=-2;PINI=0;";
  EXPECT_EQ(dump(*t).substr(0, defaults.size()), defaults);
}

// A value given as a text of the room itself, at the moment the room is
// full: the compaction moves that text (the values before it have grown),
// and the new value must still be the old text.
TEST(FieldTable, AValueCopiedFromTheRoomAsItIsCompacted) {
  CapturedMessages m;
  TableRef t = fresh_template();
  auto name_of = [](int i) { return std::string("n").append(std::to_string(100 + i)); };
  const std::string kept = std::string("kept:").append(95, 'k');
  for (int i = 0; i < 89; ++i) set_field(t.get(), name_of(i), "short");
  set_field(t.get(), name_of(89), kept);
  for (int i = 0; t->room_used + 100 <= sizeof t->room; i = (i + 1) % 89) {
    set_field(t.get(), name_of(i), std::string(100, static_cast<char>('a' + i % 26)));
  }
  const Field* source = find_field(t.get(), name_of(89));
  ASSERT_EQ(source->value, kept);
  const Field* copy = set_field(t.get(), name_of(0), source->value);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->value, kept);
  EXPECT_EQ(find_field(t.get(), name_of(89))->value, kept);
  EXPECT_LT(t->room_used, sizeof t->room / 2);  // it was compacted
  // The copy lies in the room, after the texts the compaction kept.
  EXPECT_GE(copy->value.data(), t->room);
  EXPECT_EQ(copy->value.data() + copy->value.size(), t->room + t->room_used);
}

TEST(FieldTable, CopyEdgeCases) {
  CapturedMessages m;
  TableRef t = fresh_template();
  TableRef copy = fresh_template();
  EXPECT_FALSE(copy_field_table(&copy, nullptr));
  EXPECT_EQ(copy, nullptr);
  EXPECT_FALSE(copy_field_table(nullptr, t.get()));
  EXPECT_TRUE(copy_field_table(&t, t.get()));
  EXPECT_EQ(dump(*t), "NAME=;TYPE=BOOL;READONLY=0;OPC=X1ABC_Pump;DTYP=opc;TSE=-2;PINI=0;");
}

TEST(FieldTable, CopyIsDeep) {
  CapturedMessages m;
  TableRef t = fresh_template();
  set_field(t.get(), "DESC", "Main pump");
  TableRef copy;
  ASSERT_TRUE(copy_field_table(&copy, t.get()));
  EXPECT_EQ(dump(*copy), dump(*t));
  set_field(copy.get(), "DESC", "changed");
  set_slot_value(*copy, kSlotType, "bo");
  EXPECT_EQ(find_field(t.get(), "DESC")->value, "Main pump");
  EXPECT_EQ(t->fields[kSlotType].value, "BOOL");
  EXPECT_EQ(dump(*copy),
            "NAME=;TYPE=bo;READONLY=0;OPC=X1ABC_Pump;DTYP=opc;TSE=-2;PINI=0;DESC=changed;");
}

// Where the messages about a field point: the setting that set it last; a
// reused template forgets the places of the record before; a copy keeps the
// declaration's and the fields' places.
TEST(FieldTable, PlacesFollowTheLastSetting) {
  const char text[] = "declaration, pair, group";
  TableRef t;
  ASSERT_TRUE(init_record_template(t, "BOOL", "X1ABC_Pump", Texts::kCopy, text));
  EXPECT_EQ(t->place, text);
  EXPECT_EQ(t->fields[kSlotPini].place, nullptr);
  set_known_field(t.get(), classify_field_name("EGU"), "mA", Texts::kCopy, text + 19);
  EXPECT_EQ(set_field(t.get(), "egu", "A", Texts::kCopy, {.place = text + 13})->place, text + 13);
  EXPECT_EQ(
      set_known_field(t.get(), classify_field_name("EGU"), "V", Texts::kCopy, text + 19)->place,
      text + 19);
  TableRef copy;
  ASSERT_TRUE(copy_field_table(&copy, t.get()));
  EXPECT_EQ(copy->place, text);
  EXPECT_EQ(find_field(copy.get(), "EGU")->place, text + 19);
  ASSERT_TRUE(init_record_template(t, "BOOL", "X1ABC_Pump"));
  EXPECT_EQ(t->place, nullptr);
  EXPECT_EQ(set_field(t.get(), "EGU", "mA")->place, nullptr);
}

TEST(FieldTable, NameLists) {
  auto classify = [](std::string_view n) { return classify_field_name(n); };
  for (const char* forbidden : {"", "SCAN", "DOL", "INP", "VAL", "RVAL", "INIT"}) {
    EXPECT_TRUE(classify(forbidden).forbidden) << forbidden;
    EXPECT_FALSE(classify(forbidden).known) << forbidden;
  }
  for (const char* known : {"NAME", "TYPE", "READONLY", "OPC", "FFSV", "LOW", "ZRST", "IVOV"}) {
    EXPECT_TRUE(classify(known).known) << known;
    EXPECT_FALSE(classify(known).forbidden) << known;
  }
  for (const char* unknown :
       {"FOO", "scan", "desc", "DESCX", "SCANX", "LO", "READONL", "READONLX"}) {
    EXPECT_FALSE(classify(unknown).known) << unknown;
    EXPECT_FALSE(classify(unknown).forbidden) << unknown;
  }
  // The numeric fields and their order.
  for (int i = 0; i < kNumericFieldCount; ++i) EXPECT_EQ(classify(kNumericFields[i]).numeric, i);
  EXPECT_EQ(classify("TSE").numeric, 0);
  EXPECT_EQ(classify("FFVL").numeric, 32);
  EXPECT_EQ(classify("DESC").numeric, -1);
  EXPECT_EQ(classify("PINI").numeric, -1);
}

// The slot look-up against the halving: every listed name, each with one
// byte changed, cut or lengthened, and short texts of letters.
TEST(FieldTable, NameSlotsMatchTheHalving) {
  auto expect_same = [](std::string_view n) {
    const FieldNameClass fast = classify_field_name(n);
    const FieldNameClass plain = classify_field_name_plain(n);
    EXPECT_EQ(fast.forbidden, plain.forbidden) << n;
    EXPECT_EQ(fast.known, plain.known) << n;
    EXPECT_EQ(fast.numeric, plain.numeric) << n;
    EXPECT_EQ(fast.listed, plain.listed) << n;
    EXPECT_EQ(fast.index, plain.index) << n;
  };
  for (int i = 0; i < kListedNames; ++i) {
    const std::string name(listed_field_name(i));
    expect_same(name);
    expect_same(name.substr(1));
    expect_same(name + "A");
    for (size_t k = 0; k < name.size(); ++k) {
      for (char c : {'A', 'Z', '_', '0', 'a', '\0'}) {
        std::string changed = name;
        changed[k] = c;
        expect_same(changed);
      }
    }
  }
  unsigned state = 99;
  for (int round = 0; round < 100000; ++round) {
    std::string n;
    state = state * 1103515245u + 12345u;
    const size_t length = (state >> 16) % 10;
    for (size_t k = 0; k < length; ++k) {
      state = state * 1103515245u + 12345u;
      n += static_cast<char>('A' + (state >> 16) % 26);
    }
    expect_same(n);
  }
}

TEST(FieldTable, AliasesAndInfoTags) {
  TableRef t;
  init_record_template(t, "BOOL", "X1ABC_Pump");
  InfoTags& info = t->extras.info;
  ASSERT_NE(set_info_tag(info, "a", "1", false), nullptr);
  ASSERT_NE(set_info_tag(info, "b", "2", false), nullptr);
  ASSERT_NE(set_info_tag(info, "c", "3", false), nullptr);
  ASSERT_NE(set_info_tag(info, "e", "5", false), nullptr);
  InfoTag* a = set_info_tag(info, "a", "4", true);  // in its place
  ASSERT_EQ(a, &info.tags[0]);
  EXPECT_EQ(a->value(), "4");
  EXPECT_TRUE(a->own);
  EXPECT_TRUE(remove_info_tag(info, "b"));
  EXPECT_FALSE(remove_info_tag(info, "b"));
  ASSERT_EQ(info.count, 3);  // the others keep their order
  EXPECT_EQ(info.tags[1].name(), "c");
  EXPECT_EQ(info.tags[1].value(), "3");
  EXPECT_EQ(info.tags[2].name(), "e");
  // Name and value together keep 100 characters.
  InfoTag* d = set_info_tag(info, std::string(60, 'd'), std::string(60, 'v'), true);
  EXPECT_EQ(d->name(), std::string(60, 'd'));
  EXPECT_EQ(d->value(), std::string(40, 'v'));
  EXPECT_TRUE(add_alias(t->extras, "X1:OLD-PUMP"));
  // A copy of the table starts without them; a copy of tags takes them as defaults.
  TableRef copy;
  copy_field_table(&copy, t.get());
  EXPECT_FALSE(has_extras(copy->extras));
  copy_info_tags(copy->extras.info, info);
  ASSERT_EQ(copy->extras.info.count, 4);
  EXPECT_EQ(copy->extras.info.tags[0].value(), "4");
  EXPECT_FALSE(copy->extras.info.tags[0].own);
  init_record_template(t, "BOOL", "X1ABC_Pump");
  EXPECT_FALSE(has_extras(t->extras));
}

}  // namespace
}  // namespace gvl2db
