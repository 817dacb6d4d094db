// The output checker must accept exactly the writer's grammar: a table of
// small databases, each with one fault.
#include "output_checker.h"

#include <gtest/gtest.h>

#include <string>

namespace gvl2db {
namespace {

const std::string kGood =
    "record(bo,\"X1:ABC-PUMP\") {\n"
    "\tfield(SCAN,\"Passive\")\n"
    "\tfield(DOL,\"@opc.X1ABC_Pump\")\n"
    "\tfield(DTYP,\"opc\")\n"
    "\tfield(TSE,\"-2\")\n"
    "\tfield(PINI,\"0\")\n"
    "\tfield(DESC,\"12\\\" pipe \\\\ \\x0c\")\n"
    "}\n";

std::string with(std::string from, const std::string& replaced) {
  std::string text = kGood;
  text.replace(text.find(from), from.size(), replaced);
  return text;
}

TEST(OutputChecker, AcceptsTheWritersFormat) {
  DatabaseCheck c = check_database(kGood + kGood);
  ASSERT_TRUE(c.ok) << c.error;
  ASSERT_EQ(c.records.size(), 2u);
  EXPECT_EQ(c.records[0].type, "bo");
  EXPECT_EQ(c.records[0].link, "opc.X1ABC_Pump");
  EXPECT_EQ(c.records[0].fields[3].value, "12\" pipe \\ \f");
  EXPECT_TRUE(check_database("").ok);
  // Bytes above 0x7f (UTF-8) are no control bytes.
  std::string utf8 = with("X1:ABC-PUMP", "X1:ABC-P\xc3\x9cMP");
  EXPECT_TRUE(check_database(utf8).ok) << check_database(utf8).error;
  std::string input = with("record(bo,", "record(bi,");
  input.replace(input.find("Passive"), 7, "I/O Intr");
  input.replace(input.find("DOL"), 3, "INP");
  EXPECT_TRUE(check_database(input).ok) << check_database(input).error;
  EXPECT_EQ(check_database(input).records[0].link_field, "INP");
  const std::string out_link = with("field(DOL,", "field(OUT,");
  ASSERT_TRUE(check_database(out_link).ok) << check_database(out_link).error;
  EXPECT_EQ(check_database(out_link).records[0].link_field, "OUT");
  const std::string macros = with("X1:ABC-PUMP", "$(P)ABC-${Q=X}PUMP");
  EXPECT_TRUE(check_database(macros).ok) << check_database(macros).error;
}

TEST(OutputChecker, RefusesEachFault) {
  const std::string faults[] = {
      kGood.substr(0, kGood.size() - 2),          // block not closed
      kGood + "\n",                               // blank line after a block
      with("record(bo,", "record(calc,"),         // unknown record type
      with("record(bo,", "record(bi,"),           // input type, output scan
      with("X1:ABC-PUMP", ""),                    // empty name
      with("X1:ABC-PUMP", "X1:ABC.PUMP"),         // name EPICS refuses
      with("X1:ABC-PUMP", "$P:ABC-PUMP"),         // '$' that starts no reference
      with("X1:ABC-PUMP", "$(P:ABC-PUMP"),        // reference never closed
      with("X1:ABC-PUMP", "${P)ABC-PUMP"),        // closed by the wrong bracket
      with("X1:ABC-PUMP", "${P=a.b}ABC"),         // '.' in the default
      with("field(DOL,", "field(INP,"),           // output scan, input link
      with("X1:ABC-PUMP", std::string(61, 'N')),  // name too long
      with("X1:ABC-PUMP", "X1:ABC-P\fUMP"),       // control bytes in a name
      with("X1:ABC-PUMP", "X1:ABC-P\x01UMP"),
      with("X1:ABC-PUMP", "X1:ABC-P\x7fUMP"),
      with("X1:ABC-PUMP", "X1:ABC-P\x1fUMP"),
      with("\"opc\"", "\"OPC\""),                 // DTYP
      with("field(DESC,", "field(SCAN,"),         // field the writer owns
      with("field(DESC,", "field(De sc,"),        // field name syntax
      with("pipe \\\\", "pipe \\"),               // bad escape
      with("\\x0c", "\f"),                        // raw control byte
      with("\\x0c", "\\x41"),                     // needless escape
      with("\"-2\"", "\"-2"),                     // unterminated text
      with("\tfield(TSE,\"-2\")\n", ""),          // TSE missing
      with("@opc.X1ABC_Pump", "opc.X1ABC_Pump"),  // link without '@'
      kGood + with("record(bo,", "record(ao,"),   // one name, two types
  };
  for (const std::string& f : faults) EXPECT_FALSE(check_database(f).ok) << f;
  std::string many = kGood;
  std::string lines;
  for (int i = 0; i < 94; ++i) lines += "\tfield(F" + std::to_string(i) + ",\"1\")\n";
  many.insert(many.find("}\n"), lines);
  EXPECT_FALSE(check_database(many).ok);  // 97 field lines
}

// The block of kGood with these lines before its closing line.
std::string ending(const std::string& lines, const std::string& name = "X1:ABC-PUMP") {
  std::string text = with("X1:ABC-PUMP", name);
  text.insert(text.size() - 2, lines);
  return text;
}

TEST(OutputChecker, AliasAndInfoLines) {
  const std::string lines =
      "\talias(\"X1:OLD-PUMP\")\n"
      "\talias(\"$(P)ABC-PUMP\")\n"
      "\tinfo(autosaveFields,\"DESC \\\"x\\\"\")\n"
      "\tinfo(Q:group.a-b_1,\"\")\n"
      "\tinfo(\"path\",\"p\")\n";
  DatabaseCheck c = check_database(ending(lines));
  ASSERT_TRUE(c.ok) << c.error;
  EXPECT_EQ(c.records[0].aliases, (std::vector<std::string>{"X1:OLD-PUMP", "$(P)ABC-PUMP"}));
  ASSERT_EQ(c.records[0].info.size(), 3u);
  EXPECT_EQ(c.records[0].info[2].name, "path");
  EXPECT_EQ(c.records[0].info[0].value, "DESC \"x\"");
  EXPECT_EQ(c.records[0].info[1].name, "Q:group.a-b_1");
  // A later record may take an alias's name with its type: EPICS merges them.
  c = check_database(ending("\talias(\"X1:OLD-PUMP\")\n") + with("X1:ABC-PUMP", "X1:OLD-PUMP"));
  EXPECT_TRUE(c.ok) << c.error;

  const std::string alias = "\talias(\"X1:OLD-PUMP\")\n";
  const std::string faults[] = {
      ending("\talias(\"X1:OLD PUMP\")\n"),                        // blank in an alias
      ending("\talias(\"\")\n"),                                   // empty alias
      ending("\talias(\"" + std::string(61, 'A') + "\")\n"),       // alias too long
      ending("\talias(\"X1:ABC-PUMP\")\n"),                        // its own record's name
      ending(alias + alias),                                       // one alias twice
      kGood + ending("\talias(\"X1:ABC-PUMP\")\n", "X1:ABC-TWO"),  // an earlier record's name
      ending(alias) + ending(alias, "X1:ABC-TWO"),                 // an earlier alias
      ending(alias) + with("record(bo,\"X1:ABC-PUMP", "record(ao,\"X1:OLD-PUMP"),
      ending("\tinfo(a/b,\"1\")\n"),                          // info tag name
      ending("\tinfo(,\"1\")\n"),                             // no name
      ending("\tinfo(a,\"1\")\n\tinfo(a,\"2\")\n"),           // one name twice
      ending("\tinfo(a,\"1\")\n" + alias),                    // alias after an info line
      ending(alias + "\tfield(PREC,\"1\")\n"),                // field after an alias
      ending("\tinfo(path,\"1\")\n"),                         // a keyword unquoted
      ending("\tinfo(\"paths\",\"1\")\n"),                    // quoted, no keyword
      ending("\tinfo(\"path,\"1\")\n"),                       // quote not closed
      ending("\tinfo(a,\"\f\")\n"),                           // raw control byte
      ending("\tinfo(a," + std::string(100, 'v') + "\")\n"),  // over 100 characters
  };
  for (const std::string& f : faults) EXPECT_FALSE(check_database(f).ok) << f;
}

}  // namespace
}  // namespace gvl2db
