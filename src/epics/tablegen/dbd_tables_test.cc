// The generated tables beside the plain read: the definitions the program
// has built in are those a run-time read of epics-base-7.0.dbd gives, and
// the tables' source writes any byte of a text as C++ reads it back.
#include "epics/tablegen/dbd_tables.h"

#include <gtest/gtest.h>

#include "dbd_check.h"
#include "epics/embedded_dbd.h"

namespace gvl2db {
namespace {

TEST(DbdTables, AreTheDefinitionsARunTimeReadGives) {
  DbdDefinitions read;
  std::string error;
  ASSERT_TRUE(read_dbd_text(embedded_dbd_text(), kEmbeddedDbdName, read, error)) << error;
  const DbdDefinitions tables = embedded_dbd_definitions();
  EXPECT_EQ(tables.store, nullptr);
  EXPECT_EQ(definitions_difference(tables, read), "");
  // The queries find every record type, field and choice in both.
  for (const DbdRecordType& t : read.record_types) {
    const DbdRecordType* in_tables = find_record_type(tables, t.name);
    ASSERT_NE(in_tables, nullptr) << t.name;
    EXPECT_EQ(in_tables->name, t.name);
    for (const DbdField& f : t.fields) {
      const DbdField* field = find_dbd_field(*in_tables, f.name);
      ASSERT_NE(field, nullptr) << t.name << "." << f.name;
      EXPECT_EQ(field->name.data()[field->name.size()], '\0') << t.name << "." << f.name;
    }
  }
  for (const DbdMenu& m : tables.menus) {
    EXPECT_EQ(m.name.data()[m.name.size()], '\0') << m.name;
    for (std::string_view c : m.choices) EXPECT_TRUE(is_dbd_choice(m, c)) << m.name << " " << c;
  }
}

// The rules made at build time are those epics_field_rule gives for a
// run-time read, column by column, for every record type of the embedded
// definitions; definitions other than the embedded ones have no table.
TEST(DbdTables, FieldRulesAreThoseOfARunTimeRead) {
  DbdDefinitions read;
  std::string error;
  ASSERT_TRUE(read_dbd_text(embedded_dbd_text(), kEmbeddedDbdName, read, error)) << error;
  const DbdDefinitions tables = embedded_dbd_definitions();
  const auto text = [](const char* nearest) { return nearest != nullptr ? nearest : "(none)"; };
  int compared = 0;
  for (const DbdRecordType& t : read.record_types) {
    const DbdRecordType& in_tables = *find_record_type(tables, t.name);
    const EpicsFieldRule* row = embedded_field_rules(tables, in_tables);
    ASSERT_NE(row, nullptr) << t.name;
    EXPECT_EQ(embedded_field_rules(read, t), nullptr) << t.name;
    for (int column = 0; column < kRuleColumns; ++column) {
      const std::string_view name = rule_column_name(column);
      const EpicsFieldRule want = epics_field_rule(t, name);
      const EpicsFieldRule& got = row[column];
      EXPECT_EQ(got.exists, want.exists) << t.name << "." << name;
      EXPECT_EQ(got.type, want.type) << t.name << "." << name;
      EXPECT_EQ(got.size, want.size) << t.name << "." << name;
      EXPECT_EQ(got.menu, want.menu) << t.name << "." << name;
      EXPECT_STREQ(text(got.nearest), text(want.nearest)) << t.name << "." << name;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 18 * kRuleColumns);
}

// The source of small definitions with every kind of byte a choice may
// hold: the tables' texts, as the compiler reads them, are the choices.
TEST(DbdTables, SourceWritesEveryTextAsWritten) {
  struct Case {
    std::string_view text;
    const char* literal;
  } cases[] = {
      {"Soft Channel", "\"Soft Channel\""},    {"a\\\"b", "\"a\\134\\042b\""},
      {"x?\?=1", "\"x\\077\\077\\0751\""},  // no trigraph either
      {"\x7f\xe4\t7", "\"\\177\\344\\0117\""}, {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(cxx_string_literal(c.text), c.literal) << c.text;

  DbdDefinitions d;
  std::string error;
  ASSERT_TRUE(
      read_dbd_text("menu(m) { choice(m0, \"a\\\"b\") choice(m1, \"\") }\n"
                    "recordtype(r) { field(VAL, DBF_MENU) { menu(m) } "
                    "field(DESC, DBF_STRING) { size(41) } }\n"
                    "device(r, INST_IO, devR, \"Soft Channel\")\n",
                    "small.dbd", d, error))
      << error;
  const std::string source = dbd_tables_source(d, "small.dbd");
  for (const char* piece : {
           "from small.dbd ",
           "constexpr std::string_view kChoices[] = {\n    {\"a\\134\\042b\", 4}, {\"\", 0},\n    "
           "{}};",
           "constexpr uint32_t kSorted[] = {\n    1, 0,\n    {}};",
           "{{\"m\", 1}, {kChoices + 0, 2}, {kSorted + 0, 2}},",
           "{{\"DESC\", 4}, DbfType::kString, 41, -1}, {{\"VAL\", 3}, DbfType::kMenu, 0, 0},",
           "{{\"r\", 1}, {kFields + 0, 2}, {kDevices + 0, 1}},",
           "d.menus = std::span(kMenus, 1);",
           "d.record_types = std::span(kRecordTypes, 1);",
           "d.any_device = true;",
       }) {
    EXPECT_NE(source.find(piece), std::string::npos) << piece << "\n" << source;
  }
  DbdDefinitions without_devices;
  ASSERT_TRUE(read_dbd_text("recordtype(r) { field(VAL, DBF_LONG) { prompt(v) } }", "r.dbd",
                            without_devices, error))
      << error;
  EXPECT_NE(dbd_tables_source(without_devices, "r.dbd").find("d.any_device = false;"),
            std::string::npos);
}

}  // namespace
}  // namespace gvl2db
