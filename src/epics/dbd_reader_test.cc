// The .dbd reader: what it keeps of menus and record types, the statements
// it passes over, includes, the message of every kind of bad text, and the
// embedded definitions against EPICS base's own expanded file.
#include "epics/dbd_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "epics/embedded_dbd.h"
#include "run_command.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

// The texts of a menu's choices or a record type's devices.
std::vector<std::string> texts(std::span<const std::string_view> views) {
  return std::vector<std::string>(views.begin(), views.end());
}

// `stem` followed by the number `n` and `tail` ("f" 3 ".dbd": "f3.dbd").
std::string numbered(const char* stem, int n, const char* tail = "") {
  std::string s = stem;
  s += std::to_string(n);
  s += tail;
  return s;
}

const char kGood[] = R"(# A site's definitions, as an application build expands them
menu(menuYesNo) {
    choice(menuYesNoNO, "NO")
    choice(menuYesNoYES, YES)   # an unquoted choice
}
menu(odd) {
    choice(odd_quote, "a\"b")
    choice(odd_empty, "")
}
menu(menuYesNo) {
    choice(menuYesNoMAYBE, "MAYBE")
}
recordtype(xy) {
    %#include "epicsTypes.h"
    %typedef struct { int x; } xyPvt;
    field(NAME, DBF_STRING) {
        prompt("Record Name")
        special(SPC_NOMOD)
        size(61)
    }
    field(FLAG, DBF_MENU) {
        menu(menuYesNo)
        promptgroup("10 - Common")
        interest(1)
    }
    field(DESC, DBF_STRING) { size(0x29) }
    field(CNT, DBF_ULONG) { initial("0") base(HEX) pp(TRUE) extra("int x") prop(YES) }
    field(FLAG, DBF_SHORT) { prompt("a second FLAG is dropped") }
    field(LNK, DBF_INLINK) { prompt("Link") }
}
recordtype(xy) {
    field(ONLY, DBF_LONG) { prompt("a second xy is dropped") }
}
device(xy, CONSTANT, devXySoft, "Soft Channel")
device(xy, INST_IO, devXyOpc, "opc")
device(xy, CONSTANT, devXySoftAgain, "Soft Channel")
driver(drvXy)
link(calc, lnkCalcIf)
registrar(xyRegistrar)
function(xyFunction)
variable(xyDebug)
variable(xyLimit, double)
breaktable(typeJdegC) {
    0.000000 0.000000
    365.023224, 67.000000
}
path "."
addpath "../dbd"
)";

TEST(DbdReader, KeepsMenusAndRecordTypes) {
  DbdDefinitions d;
  std::string error;
  ASSERT_TRUE(read_dbd_text(kGood, "good.dbd", d, error)) << error;
  ASSERT_EQ(d.menus.size(), 2u);
  EXPECT_EQ(d.menus[0].name, "menuYesNo");
  EXPECT_EQ(texts(d.menus[0].choices), (std::vector<std::string>{"NO", "YES"}));
  EXPECT_EQ(texts(d.menus[1].choices), (std::vector<std::string>{"a\\\"b", ""}));
  ASSERT_EQ(d.record_types.size(), 1u);
  const DbdRecordType* xy = find_record_type(d, "xy");
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(texts(xy->devices), (std::vector<std::string>{"Soft Channel", "opc"}));
  EXPECT_EQ(find_record_type(d, "xyz"), nullptr);
  ASSERT_EQ(xy->fields.size(), 5u);
  struct Want {
    const char* name;
    DbfType type;
    int size;
    int menu;
  } want[] = {{"NAME", DbfType::kString, 61, -1},
              {"FLAG", DbfType::kMenu, 0, 0},
              {"DESC", DbfType::kString, 41, -1},
              {"CNT", DbfType::kUlong, 0, -1},
              {"LNK", DbfType::kInlink, 0, -1}};
  for (const Want& w : want) {
    const DbdField* f = find_dbd_field(*xy, w.name);
    ASSERT_NE(f, nullptr) << w.name;
    EXPECT_EQ(f->type, w.type) << w.name;
    EXPECT_EQ(f->size, w.size) << w.name;
    EXPECT_EQ(f->menu, w.menu) << w.name;
    EXPECT_STREQ(f->name.data(), w.name);  // a C string, as messages take it
  }
  EXPECT_STREQ(d.menus[0].name.data(), "menuYesNo");
  EXPECT_STREQ(xy->name.data(), "xy");
  EXPECT_TRUE(d.any_device);
  EXPECT_EQ(texts(xy->devices), (std::vector<std::string>{"Soft Channel", "opc"}));
  EXPECT_TRUE(has_device_choice(*xy, "opc"));
  EXPECT_FALSE(has_device_choice(*xy, "OPC"));
  EXPECT_FALSE(has_device_choice(*xy, "Soft"));
  EXPECT_EQ(find_dbd_field(*xy, "ONLY"), nullptr);
  EXPECT_EQ(find_dbd_field(*xy, "FLA"), nullptr);
  EXPECT_STREQ(dbf_type_name(DbfType::kUint64), "DBF_UINT64");
}

TEST(DbdReader, BadTextsGiveOneLineWithFileAndLine) {
  struct Case {
    const char* text;
    const char* message;  // after "ERROR: EPICS database definition file t.dbd line "
  } cases[] = {
      {"menu(a) { }", "1: empty body"},
      {"menu(a) {\n  choice(a0)\n}", "2: choice takes 2 values"},
      {"menu(a) { choice(a0, \"x\") ", "1: unexpected end of file"},
      {"menu(a) { choice(a0, \"x\") }}", "1: unexpected '}'"},
      {"menu(a) { choice(a0 \"x\") }", "1: unexpected \"x\""},
      {"menu(a) { field(A, DBF_SHORT) { size(1) } }", "1: unexpected 'field'"},
      {"menu(a) {\n choice(a0, \"x)\n}", "2: closing quote missing"},
      // A quoted text ends at its line: a quote on the next line does not
      // close it, nor does a backslash before the line feed carry it over.
      {"menu(a) {\n choice(a0, \"x\n\")\n}", "2: closing quote missing"},
      {"menu(a) {\n choice(a0, \"x\\\n\")\n}", "2: closing quote missing"},
      {"menu(a b) { choice(a0, x) }", "1: unexpected 'b'"},
      {"\n\nfoo(x)", "3: unknown statement 'foo'"},
      {"\"menu\"(a)", "1: unexpected \"menu\""},
      {"% int x;", "1: '%' line outside a record type"},
      {"recordtype(r) { field(A, DBF_SHORT) { prompt(x) } %x }",
       "1: '%' not at the start of a line"},
      {"recordtype(r) {\n field(A, DBF_FOO) { size(1) }\n}", "2: unknown field type DBF_FOO"},
      {"recordtype(r) { field(A, DBF_MENU) { menu(nomenu) } }", "1: menu nomenu is not defined"},
      {"recordtype(r) { field(A, DBF_STRING) { size(x) } }",
       "1: size x is not a non-negative integer"},
      {"recordtype(r) { field(A, DBF_STRING) { size(-4) } }",
       "1: size -4 is not a non-negative integer"},
      {"recordtype(r) { field(A, DBF_STRING) { size(41x) } }",
       "1: size 41x is not a non-negative integer"},
      {"recordtype(r) { field(A, DBF_STRING) { size() } }", "1: unexpected ')'"},
      {"recordtype(r) { field(A, DBF_STRING) }", "1: unexpected '}'"},
      {"recordtype(r) { field(A, DBF_SHORT) { } }", "1: field A has an empty body"},
      {"recordtype(r) { field(A) { size(1) } }", "1: field takes 2 values"},
      {"recordtype(r) { choice(a, b) }", "1: unexpected 'choice'"},
      {"recordtype(r)", "1: unexpected end of file"},
      {"variable(v$x)", "1: character '$' not allowed"},
      {"variable(v\x01)", "1: character '\\x01' not allowed"},
      {"variable(a, b, c)", "1: variable takes 1 or 2 values"},
      {"device(ai, CONSTANT, devAiSoft)", "1: device takes 4 values"},
      {"device(ai, INST_IO, devAiOpc, \"opc\")\nrecordtype(ai) { field(A, DBF_SHORT) { size(1) } }",
       "1: device opc is for record type ai, which is not defined"},
      {"registrar()", "1: unexpected ')'"},
      {"function(f) { }", "1: unexpected '{'"},
      {"breaktable(b) { 1 2 ( }", "1: unexpected '('"},
      {"path .", "1: unexpected '.'"},
      {"include nosuch", "1: unexpected 'nosuch'"},
      {"include \"gvl2db-no-such-file.dbd\"",
       "1: cannot read include file gvl2db-no-such-file.dbd"},
  };
  for (const Case& c : cases) {
    DbdDefinitions d;
    std::string error;
    EXPECT_FALSE(read_dbd_text(c.text, "t.dbd", d, error)) << c.text;
    EXPECT_EQ(error,
              std::string("ERROR: EPICS database definition file t.dbd line ") + c.message + ".\n")
        << c.text;
  }
}

// The place of an error is the byte it points at: the token it names, the
// bracket of a statement given too few or many values, the keyword of a
// statement judged whole, the zero byte, the end of the text.
TEST(DbdReader, ErrorsGiveTheLineAndColumnOfTheirByte) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    long long line, column;
  } cases[] = {
      {"menu(a b) { choice(a0, x) }", 1, 8},                // the unexpected token
      {"\n\n  foo(x)", 3, 3},                               // an unknown statement
      {"recordtype(r) {\n  field(A) { size(1) } }", 2, 8},  // the bracket: "takes 2 values"
      {"recordtype(r) {\n\tfield(A, DBF_FOO) { size(1) }\n}", 2, 2},  // the keyword
      {"recordtype(r) {\n  field(A, DBF_SHORT) { prompt(x) } %x }", 2, 37},
      {"menu(m) {\n\tchoice(m0, \"open\n}", 2, 13},     // the opening quote
      {"variable(v$x)", 1, 11},                         // a character not allowed
      {"menu(a) {\n choice(a0, \"x\0y\")\n}"s, 2, 15},  // a zero byte
      {"recordtype(r)\n", 2, 1},                        // the end of the text
      {"\n   include \"gvl2db-no-such-file.dbd\"", 2, 12},
  };
  for (const auto& c : cases) {
    DbdDefinitions d;
    std::string error;
    DbdErrorPlace place;
    EXPECT_FALSE(read_dbd_text(c.text, "dir/t.dbd", d, error, &place)) << c.text;
    EXPECT_EQ(place.file, "dir/t.dbd") << c.text;
    EXPECT_EQ(place.line, c.line) << c.text;
    EXPECT_EQ(place.column, c.column) << c.text;
    // The text names the same line.
    EXPECT_NE(error.find(" line " + std::to_string(c.line) + ": "), std::string::npos) << error;
  }
}

TEST(DbdReader, IncludesAreRelativeToTheIncludingFile) {
  TempDir tmp;
  tmp.write("app/APP.dbd",
            "include \"menus/yesno.dbd\"\n"
            "recordtype(xy) {\n"
            "    include \"xyCommon.dbd\"\n"
            "    field(FLAG, DBF_MENU) { menu(menuYesNo) }\n"
            "}\n");
  tmp.write("app/menus/yesno.dbd", "menu(menuYesNo) {\n    include \"choices.dbd\"\n}\n");
  tmp.write("app/menus/choices.dbd",
            "choice(menuYesNoNO, \"NO\")\nchoice(menuYesNoYES, \"YES\")\n");
  tmp.write("app/xyCommon.dbd", "field(NAME, DBF_STRING) { size(61) }\n");
  DbdDefinitions d;
  std::string error;
  ASSERT_TRUE(read_dbd_file((tmp.path / "app/APP.dbd").c_str(), d, error)) << error;
  ASSERT_EQ(d.menus.size(), 1u);
  EXPECT_EQ(texts(d.menus[0].choices), (std::vector<std::string>{"NO", "YES"}));
  const DbdRecordType* xy = find_record_type(d, "xy");
  ASSERT_NE(xy, nullptr);
  EXPECT_NE(find_dbd_field(*xy, "NAME"), nullptr);
  EXPECT_EQ(find_dbd_field(*xy, "FLAG")->menu, 0);

  // An absolute path is taken as it stands, from a file in a folder and
  // from a text that has none.
  const std::string absolute = (tmp.path / "elsewhere" / "abs.dbd").string();
  tmp.write("elsewhere/abs.dbd", "menu(menuAbs) { choice(menuAbsA, \"A\") }\n");
  tmp.write("app/ABS.dbd", "include \"" + absolute + "\"\n");
  DbdDefinitions abs_file;
  ASSERT_TRUE(read_dbd_file((tmp.path / "app/ABS.dbd").c_str(), abs_file, error)) << error;
  ASSERT_EQ(abs_file.menus.size(), 1u);
  EXPECT_EQ(abs_file.files.back(), absolute);
  DbdDefinitions abs_text;
  ASSERT_TRUE(read_dbd_text("include \"" + absolute + "\"\n", "t.dbd", abs_text, error)) << error;
  ASSERT_EQ(abs_text.menus.size(), 1u);

  // An error inside an included file names that file and its line, and
  // its place lies there.
  tmp.write("app/menus/choices.dbd", "choice(menuYesNoNO, \"NO\")\nchoice(menuYesNoYES)\n");
  DbdDefinitions again;
  DbdErrorPlace place;
  EXPECT_FALSE(read_dbd_file((tmp.path / "app/APP.dbd").c_str(), again, error, &place));
  EXPECT_EQ(error, "ERROR: EPICS database definition file " +
                       (tmp.path / "app/menus/choices.dbd").string() +
                       " line 2: choice takes 2 values.\n");
  EXPECT_EQ(place.file, (tmp.path / "app/menus/choices.dbd").string());
  EXPECT_EQ(place.line, 2);
  EXPECT_EQ(place.column, 7);
}

TEST(DbdReader, FilesThatCannotBeRead) {
  TempDir tmp;
  std::string error;
  DbdDefinitions d;
  const std::string missing = (tmp.path / "missing.dbd").string();
  DbdErrorPlace place;
  EXPECT_FALSE(read_dbd_file(missing.c_str(), d, error, &place));
  EXPECT_EQ(error, "ERROR: EPICS database definition file " + missing + " cannot be read.\n");
  EXPECT_EQ(place.file, "");  // no byte to point at
  EXPECT_EQ(place.line, 0);
  EXPECT_FALSE(read_dbd_file(tmp.path.c_str(), d, error));
  EXPECT_EQ(error,
            "ERROR: EPICS database definition file " + tmp.path.string() + " cannot be read.\n");
  // Includes nested deeper than 32 files end there.
  for (int i = 0; i <= 33; ++i) {
    tmp.write(numbered("n", i, ".dbd"), numbered("include \"n", i + 1, ".dbd\"\n"));
  }
  const std::string top = (tmp.path / "n0.dbd").string();
  EXPECT_FALSE(read_dbd_file(top.c_str(), d, error));
  // The path after "at" is cut after 40 bytes, as every quoted text is.
  const std::string head = "ERROR: EPICS database definition file " +
                           (tmp.path / "n32.dbd").string() +
                           " line 1: includes nested more than 32 deep at ";
  EXPECT_EQ(error.substr(0, head.size()), head);
  if ((tmp.path / "n33.dbd").string().size() <= 40) {
    EXPECT_EQ(error, head + (tmp.path / "n33.dbd").string() + ".\n");
  }
}

// A file is read from the disk once, and its text goes once into each place
// that includes it, by whatever path: twenty files that each include the
// next twice are twenty reads, not a million, and a file that includes
// itself is no loop; each record type that includes a file of common fields
// gets them, once.
TEST(DbdReader, AFileGoesOnceIntoEachPlaceThatIncludesIt) {
  TempDir tmp;
  constexpr int kFiles = 20;
  for (int i = 0; i < kFiles; ++i) {
    const std::string next = numbered("f", i + 1, ".dbd");
    tmp.write(numbered("f", i, ".dbd"), "include \"" + next + "\"\ninclude \"./" + next + "\"\n");
  }
  tmp.write(numbered("f", kFiles, ".dbd"),
            "include \"f20.dbd\"\n"
            "menu(m) { choice(m0, \"A\") include \"choices.dbd\" include \"./choices.dbd\" }\n"
            "menu(n) { include \"choices.dbd\" }\n"
            "recordtype(x) { include \"common.dbd\" include \"common.dbd\" }\n"
            "recordtype(y) { field(VAL, DBF_LONG) { size(4) } include \"common.dbd\" }\n");
  tmp.write("choices.dbd", "choice(m1, \"B\")\n");
  tmp.write("common.dbd",
            "field(NAME, DBF_STRING) { size(61) }\nfield(DESC, DBF_STRING) { size(41) }\n");
  DbdDefinitions d;
  std::string error;
  ASSERT_TRUE(read_dbd_file((tmp.path / "f0.dbd").c_str(), d, error)) << error;
  ASSERT_EQ(d.files.size(), size_t{kFiles + 3});
  EXPECT_EQ(d.files.front(), (tmp.path / "f0.dbd").string());
  EXPECT_EQ(d.files[kFiles], (tmp.path / "f20.dbd").string());
  ASSERT_EQ(d.menus.size(), 2u);
  EXPECT_EQ(texts(d.menus[0].choices), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(texts(d.menus[1].choices), std::vector<std::string>{"B"});
  ASSERT_EQ(d.record_types.size(), 2u);
  for (const char* name : {"x", "y"}) {
    const DbdRecordType* t = find_record_type(d, name);
    ASSERT_NE(t, nullptr) << name;
    ASSERT_NE(find_dbd_field(*t, "NAME"), nullptr) << name;
    EXPECT_EQ(find_dbd_field(*t, "NAME")->size, 61) << name;
    EXPECT_NE(find_dbd_field(*t, "DESC"), nullptr) << name;
  }
  EXPECT_EQ(find_record_type(d, "x")->fields.size(), 2u);
  EXPECT_EQ(find_record_type(d, "y")->fields.size(), 3u);
}

// What includes put into bodies is bounded: a 1 MiB file included into 300
// bodies is refused at the include that goes past 256 MiB.
TEST(DbdReader, IncludedTextIsBoundedInAll) {
  TempDir tmp;
  tmp.write("big.dbd", "#" + std::string(1 << 20, 'x') + "\n");
  std::string text;
  for (int i = 0; i < 300; ++i) text += numbered("recordtype(t", i, ") { include \"big.dbd\" }\n");
  tmp.write("top.dbd", text);
  DbdDefinitions d;
  std::string error;
  EXPECT_FALSE(read_dbd_file((tmp.path / "top.dbd").c_str(), d, error));
  // The path is cut after 40 bytes as every quoted text is.
  const std::string head = "ERROR: EPICS database definition file " +
                           (tmp.path / "top.dbd").string() +
                           " line 256: includes hold more than 268435456 bytes in all at ";
  EXPECT_EQ(error.substr(0, head.size()), head);
  EXPECT_EQ(d.files.size(), 2u);
}

// A zero byte anywhere (in a comment, a quoted text, an include path) is an
// error on its line; names are shown with their control bytes escaped.
TEST(DbdReader, AZeroByteIsAnErrorOnItsLine) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* message;  // after "ERROR: EPICS database definition file t.dbd line "
  } cases[] = {
      {"\0"s, "1: zero byte (byte 0)"},
      {"# a comment \0 ends\n"s, "1: zero byte (byte 12)"},
      {"menu(a) {\n choice(a0, \"x\0y\")\n}"s, "2: zero byte (byte 24)"},
      {"\n\ninclude \"t.dbd\0/etc/passwd\"\n"s, "3: zero byte (byte 16)"},
  };
  for (const Case& c : cases) {
    DbdDefinitions d;
    std::string error;
    EXPECT_FALSE(read_dbd_text(c.text, "t.dbd", d, error));
    EXPECT_EQ(error,
              std::string("ERROR: EPICS database definition file t.dbd line ") + c.message + ".\n");
  }
  TempDir tmp;
  tmp.write("in.dbd", "menu(a) { choice(a0, \"A\") }\ninclude \"zero.dbd\"\n");
  tmp.write("zero.dbd", "\nmenu(b) {\0}\n"s);
  DbdDefinitions d;
  std::string error;
  EXPECT_FALSE(read_dbd_file((tmp.path / "in.dbd").c_str(), d, error));
  EXPECT_EQ(error, "ERROR: EPICS database definition file " + (tmp.path / "zero.dbd").string() +
                       " line 2: zero byte (byte 10).\n");
  DbdDefinitions e;
  EXPECT_FALSE(read_dbd_text("include \"a\x01\x1b[2J.dbd\"", "t\n.dbd", e, error));
  EXPECT_EQ(error,
            "ERROR: EPICS database definition file t\\x0a.dbd line 1: cannot read include "
            "file a\\x01\\x1b[2J.dbd.\n");
}

// Choices and record types are found by their index, the first definition
// winning as before.
TEST(DbdReader, ChoicesAndRecordTypesAreFoundByName) {
  std::string text = "menu(big) {\n";
  for (int i = 0; i < 1000; ++i) {
    text += numbered("  choice(c", i, ", ") + numbered("\"C", 999 - i, "\")\n");
  }
  text += "}\n";
  for (int i = 0; i < 300; ++i) text += numbered("recordtype(t", i, ") {\n%x\n}\n");
  text += "recordtype(t7) { field(VAL, DBF_LONG) { size(1) } }\n";
  DbdDefinitions d;
  std::string error;
  ASSERT_TRUE(read_dbd_text(text, "t.dbd", d, error)) << error;
  ASSERT_EQ(d.menus.size(), 1u);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(is_dbd_choice(d.menus[0], numbered("C", i))) << i;
  }
  EXPECT_FALSE(is_dbd_choice(d.menus[0], "C1000"));
  EXPECT_FALSE(is_dbd_choice(d.menus[0], "c5"));
  EXPECT_FALSE(is_dbd_choice(d.menus[0], "C"));
  EXPECT_FALSE(is_dbd_choice(d.menus[0], "C99 "));
  EXPECT_FALSE(is_dbd_choice(d.menus[0], ""));
  for (int i = 0; i < 300; ++i) {
    const DbdRecordType* t = find_record_type(d, numbered("t", i));
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->name, numbered("t", i));
    EXPECT_TRUE(t->fields.empty());
  }
  EXPECT_EQ(find_record_type(d, "t300"), nullptr);
  EXPECT_EQ(find_record_type(d, "t"), nullptr);
}

const char* const kWrittenTypes[] = {"ai",       "ao",        "bi",   "bo",         "longin",
                                     "longout",  "mbbi",      "mbbo", "mbbiDirect", "mbboDirect",
                                     "stringin", "stringout", "lsi",  "lso",        "int64in",
                                     "int64out", "waveform",  "aao"};

TEST(EmbeddedDbd, DefinesTheEighteenRecordTypesWithTheirOpcuaDevice) {
  const DbdDefinitions d = embedded_dbd_definitions();
  EXPECT_EQ(d.record_types.size(), 18u);
  for (const char* name : kWrittenTypes) {
    const DbdRecordType* t = find_record_type(d, name);
    ASSERT_NE(t, nullptr) << name;
    for (const char* field : {"NAME", "DESC", "SCAN", "PINI", "TSE", "DTYP", "FLNK"}) {
      EXPECT_NE(find_dbd_field(*t, field), nullptr) << name << "." << field;
    }
  }
  // The OPC device support serves the first twelve, the OPC UA one all.
  for (size_t i = 0; i < std::size(kWrittenTypes); ++i) {
    const std::vector<std::string> expected =
        i < 12 ? std::vector<std::string>{"OPCUA", "opc", "opcRaw"}
               : std::vector<std::string>{"OPCUA"};
    EXPECT_EQ(texts(find_record_type(d, kWrittenTypes[i])->devices), expected) << kWrittenTypes[i];
  }
  EXPECT_EQ(find_dbd_field(*find_record_type(d, "waveform"), "FTVL")->type, DbfType::kMenu);
  EXPECT_EQ(find_dbd_field(*find_record_type(d, "lsi"), "SIZV")->type, DbfType::kUshort);
  const DbdField* onam = find_dbd_field(*find_record_type(d, "bo"), "ONAM");
  ASSERT_NE(onam, nullptr);
  EXPECT_EQ(onam->size, 26);
  EXPECT_EQ(find_dbd_field(*find_record_type(d, "bo"), "EGU"), nullptr);
}

// The embedded text is EPICS base's own: every record type and menu it
// holds is the same in the expanded file an IOC loads.
TEST(EmbeddedDbd, MatchesEpicsBase) {
  const fs::path full = epics_definitions();
  if (!fs::exists(full)) {
    GTEST_SKIP() << full
                 << " is absent (set EPICS_DBCHECK to the dbcheck program beside it, or put it in "
                    "../shared/epics): "
                 << "EPICS base's definitions not compared";
  }
  const DbdDefinitions embedded = embedded_dbd_definitions();
  DbdDefinitions base;
  std::string error;
  ASSERT_TRUE(read_dbd_file(full.c_str(), base, error)) << error;
  EXPECT_EQ(base.record_types.size(), 34u);
  for (const DbdRecordType& t : embedded.record_types) {
    const DbdRecordType* b = find_record_type(base, t.name);
    ASSERT_NE(b, nullptr) << t.name;
    for (std::string_view device : t.devices) {
      EXPECT_TRUE(has_device_choice(*b, device)) << t.name << " " << device;
    }
    ASSERT_EQ(t.fields.size(), b->fields.size()) << t.name;
    for (size_t i = 0; i < t.fields.size(); ++i) {
      const DbdField& e = t.fields[i];
      const DbdField& f = b->fields[i];
      EXPECT_EQ(e.name, f.name) << t.name;
      EXPECT_EQ(e.type, f.type) << t.name << "." << e.name;
      EXPECT_EQ(e.size, f.size) << t.name << "." << e.name;
      ASSERT_EQ(e.menu < 0, f.menu < 0) << t.name << "." << e.name;
      if (e.menu >= 0) {
        EXPECT_EQ(embedded.menus[e.menu].name, base.menus[f.menu].name);
        EXPECT_EQ(texts(embedded.menus[e.menu].choices), texts(base.menus[f.menu].choices));
      }
    }
  }
}

}  // namespace
}  // namespace gvl2db
