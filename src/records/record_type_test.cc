// Record type selection and the direction mapping.
#include "records/record_type.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "capture.h"

namespace gvl2db {
namespace {

TEST(SelectRecordType, IecTypes) {
  struct Case {
    const char* iec;
    const char* record;
    bool result;
  } cases[] = {
      {"BOOL", "bo", true},       {"bool", "bo", true},       {"Bool", "bo", true},
      {"SINT", "longout", true},  {"INT", "longout", true},   {"DINT", "longout", true},
      {"LINT", "longout", true},  {"USINT", "longout", true}, {"UINT", "longout", true},
      {"udint", "longout", true}, {"ULINT", "longout", true}, {"BYTE", "longout", true},
      {"WORD", "longout", true},  {"DWORD", "longout", true}, {"LWORD", "longout", true},
      {"REAL", "ao", true},       {"lreal", "ao", true},      {"STRING", "stringout", true},
      {"TIME", "ao", false},      {"ARRAY", "ao", false},     {"STRINGS", "ao", false},
      {"", "ao", false},          {" BOOL", "ao", false},     {"BOOL ", "ao", false},
  };
  for (const Case& c : cases) {
    RecordTypeChoice choice = select_record_type(c.iec);
    EXPECT_EQ(choice.recognised, c.result) << c.iec;
    EXPECT_EQ(choice.type, c.record) << c.iec;
  }
  // The string types, with their lengths as written.
  struct StringCase {
    const char* iec;
    long long length;  // -1: no string type
  } strings[] = {
      {"STRING(80)", 80},
      {"string[40]", 40},
      {"WSTRING", 0},
      {"wstring(255)", 255},
      {"STRING (39)", 39},
      {"STRING( 5 )", 5},
      {"STRING(N_MAX)", 0},
      {"STRING(80", -1},
      {"STRING(80]", -1},
      {"STRING80", -1},
      {"WSTRINGS", -1},
      {"T_STRING", -1},
      {" STRING(7)", 7},
      {"\tWSTRING", 0},
      {"\nstring[3] ", 3},
      {"\vSTRING", 0},
      {"\fWString", 0},
      {"\rSTRING", 0},
      {"S", -1},
      {"W", -1},
      {"", -1},
  };
  for (const StringCase& c : strings) {
    EXPECT_EQ(string_type_length(c.iec), c.length) << c.iec;
    const RecordTypeChoice choice = select_record_type(c.iec);
    EXPECT_EQ(choice.type, c.length >= 0 ? "stringout" : "ao") << c.iec;
    EXPECT_EQ(choice.string_length, c.length > 0 ? c.length : 0) << c.iec;
  }
  // A type text of 100 characters that starts like a known one is not it.
  std::string long_type = "BOOL" + std::string(96, 'X');
  EXPECT_FALSE(select_record_type(long_type).recognised);
}

TEST(DirectRecordType, Mapping) {
  struct Case {
    const char* type;
    const char* readonly;
    const char* becomes;  // nullptr: refused
  } cases[] = {
      {"bo", "1", "bi"},
      {"bi", "0", "bo"},
      {"stringin", "1", "stringin"},
      {"stringout", "1", "stringin"},
      {"AI", "0", "ao"},
      {"ao", "1", "ai"},
      {"longout", "1", "longin"},
      {"LONGIN", "0", "longout"},
      {"mbbo", "1", "mbbi"},
      {"mbbi", "", "mbbo"},
      {"mbbiDirect", "1", "mbbiDirect"},
      {"MBBIDIRECT", "0", "mbboDirect"},
      {"mbbodirect", "1", "mbbiDirect"},
      {"bo", "10", "bi"},
      {"bi", " 1", "bo"},
      {"bi", "", "bo"},
      {"real", "0", nullptr},
      {"AO ", "0", nullptr},
      {"", "1", nullptr},
      // Names alike in their first eight bytes, or but for their length.
      {"mbboDirecX", "0", nullptr},
      {"stringoutt", "0", nullptr},
      {"stringou", "0", nullptr},
      {"bobobobobobobobobobo", "0", nullptr},
  };
  for (const Case& c : cases) {
    CapturedMessages m;
    TableRef t;
    init_record_template(t, c.type, "X1ABC_Var");
    set_slot_value(*t, kSlotName, "X1:ABC-VAR");
    set_slot_value(*t, kSlotReadonly, c.readonly);
    const int index = direct_record_type(*t);
    const bool known = index >= 0;
    EXPECT_EQ(m.text, "");
    if (c.becomes != nullptr) {
      EXPECT_TRUE(known) << c.type;
      EXPECT_EQ(t->fields[kSlotType].value, c.becomes) << c.type;
      EXPECT_EQ(index, record_type_index(c.becomes)) << c.type;
    } else {
      std::string lower;
      for (const char* p = c.type; *p; ++p) lower += static_cast<char>(std::tolower(*p));
      EXPECT_FALSE(known) << c.type;
      EXPECT_EQ(t->fields[kSlotType].value, lower);
    }
  }
}

// A TYPE that is the writer's own name of a record type (as
// select_record_type and direct_record_type set it, known by where it
// points) is directed, and gives the index, as a copy of the same text does;
// a slice of those names that is none of them (the start of one, two side by
// side) is looked up by its bytes.
TEST(DirectRecordType, OwnNamesAsTheirCopies) {
  std::vector<std::string_view> types;
  for (int i = 0; !record_type_name(i).empty(); ++i) {
    const std::string_view name = record_type_name(i);
    types.push_back(name);
    types.push_back(name.substr(0, name.size() - 1));
    types.push_back(std::string_view(name.data(), name.size() + 2));
  }
  types.push_back(select_record_type("BOOL").type);
  types.push_back(select_record_type("STRING(80)").type);
  types.push_back(select_record_type("TIME").type);
  ASSERT_EQ(types.size(), 18u * 3 + 3);
  for (const std::string_view type : types) {
    for (const Device device : {Device::kOpc, Device::kOpcua}) {
      for (const char* readonly : {"0", "1"}) {
        TableRef own;
        TableRef copy;
        init_record_template(own, "", "X1ABC_Var");
        init_record_template(copy, "", "X1ABC_Var");
        set_slot_value(*own, kSlotType, type, Texts::kLasting);
        set_slot_value(*copy, kSlotType, type);
        set_slot_value(*own, kSlotReadonly, readonly);
        set_slot_value(*copy, kSlotReadonly, readonly);
        EXPECT_EQ(record_type_index(own->fields[kSlotType].value),
                  record_type_index(copy->fields[kSlotType].value))
            << type;
        EXPECT_EQ(direct_record_type(*own, device), direct_record_type(*copy, device)) << type;
        EXPECT_EQ(own->fields[kSlotType].value, copy->fields[kSlotType].value) << type;
      }
    }
  }
}

// The hashed look-ups find what the search of each list finds: every name
// of both lists in three letter cases, and texts near them (a byte changed,
// cut or added, a case flipped) that hash anywhere.
TEST(RecordTypeIndex, HashFindsWhatTheSearchFinds) {
  const char* names[] = {"stringout",  "stringin",
                         "ao",         "ai",
                         "longout",    "longin",
                         "bo",         "bi",
                         "mbbo",       "mbbi",
                         "mbboDirect", "mbbiDirect",
                         "lso",        "lsi",
                         "int64out",   "int64in",
                         "aao",        "waveform",
                         "BOOL",       "SINT",
                         "INT",        "DINT",
                         "LINT",       "USINT",
                         "UINT",       "UDINT",
                         "ULINT",      "BYTE",
                         "WORD",       "DWORD",
                         "LWORD",      "REAL",
                         "LREAL",      "STRING",
                         "",           "x",
                         "stringoutx", "bobobobobobobobo"};
  std::vector<std::string> texts;
  for (const char* n : names) {
    const std::string name = n;
    std::string upper, lower;
    for (char c : name) {
      upper += static_cast<char>(std::toupper(c));
      lower += static_cast<char>(std::tolower(c));
    }
    texts.insert(texts.end(), {name, upper, lower, name + "t", "t" + name});
    for (size_t i = 0; i < name.size(); ++i) {
      texts.push_back(name.substr(0, i));
      for (char c : {'a', 'o', 'i', 'T', '_', '\x80', '\0'}) {
        std::string changed = name;
        changed[i] = c;
        texts.push_back(changed);
      }
    }
  }
  int found = 0;
  for (const std::string& text : texts) {
    const int type = record_type_ignoring_case_plain(text);
    const int iec = iec_type_ignoring_case_plain(text);
    EXPECT_EQ(record_type_ignoring_case(text), type) << text;
    EXPECT_EQ(iec_type_ignoring_case(text), iec) << text;
    found += (type >= 0) + (iec >= 0);
  }
  EXPECT_GT(found, 3 * 34);  // each name in each case, and a few near ones
}

}  // namespace
}  // namespace gvl2db
