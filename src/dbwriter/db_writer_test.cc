// The record block format and the escaping of quoted texts.
#include "dbwriter/db_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "capture.h"

namespace gvl2db {
namespace {

// Completes the instance, as the scanner does, and writes it.
bool write_built(DbOutput& out, FieldTable* t, std::string_view server, ChannelNames* names,
                 WriteOptions* options = nullptr) {
  const Device device = options != nullptr ? options->device : Device::kOpc;
  const BuiltRecord built = t != nullptr ? complete_record(*t, device) : BuiltRecord{};
  return write_record(out, t, built, server, names, options);
}

TableRef pump(const char* readonly) {
  CapturedMessages quiet;
  TableRef t;
  init_record_template(t, "bo", "X1ABC_Pump");
  set_field(t.get(), "READONLY", readonly);
  set_field(t.get(), "DESC", "Main pump");
  set_field(t.get(), "ZNAM", "Off");
  set_field(t.get(), "ONAM", "On");
  return t;
}

// The block of pump("0") up to its closing line.
const std::string kPumpBlock =
    "record(bo,\"X1:ABC-PUMP\") {\n"
    "\tfield(SCAN,\"Passive\")\n"
    "\tfield(DOL,\"@opc.X1ABC_Pump\")\n"
    "\tfield(DTYP,\"opc\")\n"
    "\tfield(TSE,\"-2\")\n"
    "\tfield(PINI,\"0\")\n"
    "\tfield(DESC,\"Main pump\")\n"
    "\tfield(ZNAM,\"Off\")\n"
    "\tfield(ONAM,\"On\")\n";

TEST(WriteRecord, OutputRecord) {
  DbOutput out;
  TableRef t = pump("0");
  ASSERT_TRUE(write_built(out, t.get(), "opc", nullptr));
  EXPECT_EQ(std::string(output_text(out)), kPumpBlock + "}\n");
}

TEST(WriteRecord, InputRecordWithServer) {
  DbOutput out;
  TableRef t = pump("10");
  ASSERT_TRUE(write_built(out, t.get(), "PLC1", nullptr));
  const std::string head =
      "record(bi,\"X1:ABC-PUMP\") {\n"
      "\tfield(SCAN,\"I/O Intr\")\n"
      "\tfield(INP,\"@PLC1.X1ABC_Pump\")\n"
      "\tfield(DTYP,\"opc\")\n";
  EXPECT_EQ(std::string(output_text(out)).substr(0, head.size()), head);
}

TEST(WriteRecord, RefusedRecordWritesNothing) {
  CapturedMessages m;
  DbOutput out;
  TableRef t = pump("0");
  set_field(t.get(), "DTYP", "raw");
  EXPECT_FALSE(write_built(out, t.get(), "opc", nullptr));
  EXPECT_FALSE(write_built(out, nullptr, "opc", nullptr));
  EXPECT_EQ(std::string(output_text(out)), "");
}

TEST(WriteRecord, EscapesQuotedTexts) {
  CapturedMessages m;
  DbOutput out;
  TableRef t;
  init_record_template(t, "ao", "X\\\"C_PIPE");
  set_field(t.get(), "NAME", "X1:ABC-PIPE");
  set_field(t.get(), "DESC", "12\" pipe \\ \f\x7f\x01\xe4");
  ASSERT_TRUE(write_built(out, t.get(), "s\"v", nullptr));
  EXPECT_EQ(std::string(output_text(out)),
            "record(ao,\"X1:ABC-PIPE\") {\n"
            "\tfield(SCAN,\"Passive\")\n"
            "\tfield(DOL,\"@s\\\"v.X\\\\\\\"C_PIPE\")\n"
            "\tfield(DTYP,\"opc\")\n"
            "\tfield(TSE,\"-2\")\n"
            "\tfield(PINI,\"0\")\n"
            "\tfield(DESC,\"12\\\" pipe \\\\ \\x0c\\x7f\\x01\xe4\")\n"
            "}\n");
}

TEST(WriteRecord, AFullTableGives96FieldLines) {
  CapturedMessages m;
  DbOutput out;
  TableRef t = pump("0");
  for (int i = 0; i < 120; ++i)
    set_field(t.get(), std::string("F").append(std::to_string(i)).c_str(), "1");
  ASSERT_TRUE(write_built(out, t.get(), "opc", nullptr));
  const std::string text(output_text(out));
  size_t field_lines = 0;
  for (size_t at = text.find("\tfield("); at != std::string::npos;
       at = text.find("\tfield(", at + 1)) {
    ++field_lines;
  }
  EXPECT_EQ(field_lines, 2u + 96u);
  EXPECT_NE(text.find("field(F89,"), std::string::npos);
  EXPECT_EQ(text.find("field(F90,"), std::string::npos);
}

TEST(WriteRecord, RemembersTheChannelName) {
  CapturedMessages m;
  DbOutput out;
  ChannelNames names;
  TableRef a = pump("0");
  ASSERT_TRUE(write_built(out, a.get(), "opc", &names));
  TableRef b = pump("1");
  EXPECT_FALSE(write_built(out, b.get(), "opc", &names));
  EXPECT_EQ(m.text, "ERROR: EPICS channel name X1:ABC-PUMP is already used by a bo record.\n");
  // The same name and type again is written, and the name is kept once.
  TableRef c = pump("0");
  EXPECT_TRUE(write_built(out, c.get(), "opc", &names));
  EXPECT_EQ(names.count, 1u);
  EXPECT_EQ(channel_type(names, "X1:ABC-PUMP"), "bo");
}

TEST(WriteRecord, AliasAndInfoLinesEndTheBlock) {
  CapturedMessages m;
  DbOutput out;
  ChannelNames names;
  WriteOptions options;
  TableRef t = pump("0");
  add_alias(t->extras, "X1:OLD-PUMP");
  add_alias(t->extras, "X1:OLD PUMP");  // refused: the other lines stay
  add_alias(t->extras, "$(P)ABC-PUMP");
  add_alias(t->extras, "X1:OLD-PUMP");  // refused: the record has it already
  set_info_tag(t->extras.info, "autosaveFields", "DESC \"x\" \\ \f", true);
  set_info_tag(t->extras.info, "archive", "", true);
  set_info_tag(t->extras.info, "alias", "a keyword of the loader", true);
  set_info_tag(t->extras.info, "aliases", "none", true);
  ASSERT_TRUE(write_built(out, t.get(), "opc", &names, &options));
  EXPECT_EQ(std::string(output_text(out)),
            kPumpBlock +
                "\talias(\"X1:OLD-PUMP\")\n"
                "\talias(\"$(P)ABC-PUMP\")\n"
                "\tinfo(autosaveFields,\"DESC \\\"x\\\" \\\\ \\x0c\")\n"
                "\tinfo(archive,\"\")\n"
                "\tinfo(\"alias\",\"a keyword of the loader\")\n"
                "\tinfo(aliases,\"none\")\n"
                "}\n");
  EXPECT_EQ(
      m.take(),
      "ERROR: Character ' ' is not allowed in alias X1:OLD PUMP of EPICS record "
      "X1:ABC-PUMP.\n"
      "ERROR: Alias X1:OLD-PUMP of EPICS record X1:ABC-PUMP is already used by a bo record.\n");
  EXPECT_EQ(m.counted().refused, 2);
  // The aliases written are names of the record's type: an input record of
  // such a name is refused.
  EXPECT_EQ(channel_type(names, "$(P)ABC-PUMP"), "bo");
  TableRef other = pump("1");
  set_slot_value(*other, kSlotName, "X1:OLD-PUMP");
  EXPECT_FALSE(write_built(out, other.get(), "opc", &names, &options));
  EXPECT_EQ(m.take(), "ERROR: EPICS channel name X1:OLD-PUMP is already used by a bo record.\n");
  EXPECT_EQ(m.counted().refused, 3);
}

// 100 aliases of 60 characters and 100 info tags whose every value byte is
// escaped in four, after 96 fields as large: the largest block, written
// where the output has little room left, so that it must grow for them.
TEST(WriteRecord, TheLargestAliasAndInfoLinesFit) {
  CapturedMessages m;
  DbOutput out;
  TableRef t = pump("0");
  for (int i = 0; t->count < kMaxFields; ++i) {
    set_field(t.get(), std::string("F").append(std::to_string(i)), std::string(100, '\x01'));
  }
  reserve_output(out, 1);
  commit_output(out, out.data.get() + out.capacity - 60000);
  std::string expected;
  for (int i = 0; i < kMaxAliases; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "%03d", i);
    const std::string alias = "X1:ABC-" + std::string(50, 'A') + n;
    ASSERT_TRUE(add_alias(t->extras, alias));
    expected += "\talias(\"" + alias + "\")\n";
  }
  for (int i = 0; i < kMaxInfoTags; ++i) {
    const std::string name = std::string("t").append(std::to_string(i));
    ASSERT_NE(set_info_tag(t->extras.info, name, std::string(100, '\x01'), true), nullptr);
    std::string escaped;
    for (size_t k = name.size(); k < 100; ++k) escaped += "\\x01";
    expected += "\tinfo(" + name + ",\"" + escaped + "\")\n";
  }
  expected += "}\n";
  ASSERT_TRUE(write_built(out, t.get(), "opc", nullptr));
  const std::string text(output_text(out));
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

}  // namespace
}  // namespace gvl2db
