// Record type selection and the direction mapping.
#include "records/record_type.h"

#include <gtest/gtest.h>

#include <string>

#include "capture.h"

namespace gvl2db {
namespace {

TEST(SelectRecordType, IecTypes) {
  struct Case {
    const char* iec;
    const char* record;
    int result;
  } cases[] = {
      {"BOOL", "bo", 1},       {"bool", "bo", 1},       {"Bool", "bo", 1},
      {"SINT", "longout", 1},  {"INT", "longout", 1},   {"DINT", "longout", 1},
      {"LINT", "longout", 1},  {"USINT", "longout", 1}, {"UINT", "longout", 1},
      {"udint", "longout", 1}, {"ULINT", "longout", 1}, {"BYTE", "longout", 1},
      {"WORD", "longout", 1},  {"DWORD", "longout", 1}, {"LWORD", "longout", 1},
      {"REAL", "ao", 1},       {"lreal", "ao", 1},      {"STRING", "stringout", 1},
      {"STRING(80)", "ao", 0}, {"TIME", "ao", 0},       {"ARRAY", "ao", 0},
      {"", "ao", 0},           {" BOOL", "ao", 0},      {"BOOL ", "ao", 0},
  };
  for (const Case& c : cases) {
    RecordTypeChoice choice = select_record_type(c.iec);
    EXPECT_EQ(choice.recognised, c.result) << c.iec;
    EXPECT_EQ(choice.type, c.record) << c.iec;
  }
  // A type text of 100 characters that starts like a known one is not it.
  std::string long_type = "BOOL" + std::string(96, 'X');
  EXPECT_EQ(select_record_type(long_type).recognised, 0);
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
  };
  for (const Case& c : cases) {
    CapturedMessages m;
    TableRef t;
    init_record_template(t, c.type, "X1ABC_Var");
    set_slot_value(*t, kSlotName, "X1:ABC-VAR");
    set_slot_value(*t, kSlotReadonly, c.readonly);
    const bool known = direct_record_type(*t);
    EXPECT_EQ(m.text, "");
    if (c.becomes != nullptr) {
      EXPECT_TRUE(known) << c.type;
      EXPECT_EQ(t->fields[kSlotType].value, c.becomes) << c.type;
    } else {
      std::string lower;
      for (const char* p = c.type; *p; ++p) lower += static_cast<char>(std::tolower(*p));
      EXPECT_FALSE(known) << c.type;
      EXPECT_EQ(t->fields[kSlotType].value, lower);
    }
  }
}

}  // namespace
}  // namespace gvl2db
