// The scanner on small texts: declarations, the three comment kinds, when
// records are written, OPC groups, attribute pairs and settings. Each case
// gives the records written (in a one-line-per-record summary) and the
// messages, exactly.
#include "scanner/scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "output_checker.h"
#include "scan_check.h"
#include "scanner/reader.h"

namespace gvl2db {
namespace {

// The outcome of one scan, flattened into strings, so that a case can state the whole expected
// result as text and a difference shows as a readable line.
struct ScanResult {
  std::string records;  // "type name INP|DOL link FIELD=value ..." per record
  std::string messages;
  // The number the scan itself reported. It is held against the records parsed back from the
  // database text, so a miscount fails even where the text is right.
  int count = 0;
};

// Scans the text into memory, parses the database it wrote, and renders the parsed records as
// lines. Because the summary comes from the parsed form, a database the checker refuses fails
// here, before its lines are compared. A line lists the fields first, then the aliases, then the
// info tags, each group in the order the parser gives it.
ScanResult scan(const std::string& text) {
  ScanResult r;
  // From this line on the name stands for the result and hides the function of the same name.
  const InMemoryScan scan = scan_in_memory(text);
  r.count = scan.records;
  r.messages = scan.messages;
  DatabaseCheck check = check_database(scan.database);
  // The whole database goes into the failure message, as the checker's error alone would not show
  // the block it speaks of. The check does not stop the test: the summary of what could be parsed
  // is still built and compared.
  EXPECT_TRUE(check.ok) << check.error << "\n" << scan.database;
  EXPECT_EQ(check.records.size(), static_cast<size_t>(r.count));
  for (const ParsedRecord& rec : check.records) {
    // An input record is told from an output record by its link field, INP or DOL. The link is
    // printed without the record's fields, which follow it, each with a blank in front; this is
    // why the expected field texts below begin with a blank.
    r.records += rec.type + " " + rec.name + (rec.input ? " INP " : " DOL ") + rec.link;
    for (const ParsedField& f : rec.fields) r.records += " " + f.name + "=" + f.value;
    for (const std::string& a : rec.aliases) r.records += " alias=" + a;
    for (const ParsedField& f : rec.info) r.records += " info:" + f.name + "=" + f.value;
    r.records += "\n";
  }
  return r;
}

// One row of a table: a text to scan and what must come out of it. Both expected strings are
// compared whole, so an empty one demands that no record, or no message, was made.
struct Case {
  // A plain pointer, shown when the case fails. It usually points to a literal; a row that passes
  // text built at run time must keep that text alive until run_cases has returned.
  const char* what;
  std::string text;
  std::string records;
  std::string messages;
};

// Scans the rows independently, with no channel names or settings carried from one to the next.
// The comparisons do not stop at a failure, so one run shows all the rows that differ, each under
// its own description.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ScanResult r = scan(c.text);
    EXPECT_EQ(r.records, c.records) << c.what;
    EXPECT_EQ(r.messages, c.messages) << c.what;
  }
}

// The shortest way to publish a declaration: no access right and no field, so the record keeps its
// defaults. The blank in front lets it follow the ';' directly; cases that test glued text write
// the comment out themselves.
const std::string kOpc = " (*~ (OPC : 1 : published) *)";
// The fields of an output record with nothing overridden, as they follow the link in the summary.
// A variable with no access right given is an output.
const std::string kDefault = " DTYP=opc TSE=-2 PINI=0";
// The same for an input record, made by access right 1 or by READONLY. It differs in PINI, which
// is 1 here and 0 for an output.
const std::string kReadonly = " DTYP=opc TSE=-2 PINI=1";

// The warning for a name that does not fit the site, ifo and subsystem pattern. It names the
// variable as it was read, not the channel name made from it, and comes before any error about the
// same record. It does not refuse the record by itself: ATX1ABC_PUMP below is warned of and still
// written.
std::string prefix_warning(const std::string& name) {
  return "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name " + name + ".\n";
}

// The channel name is the variable name in upper case, with a ':' after its second character and a
// '-' for a '_' that is its sixth: X1ABC_Temp gives X1:ABC-TEMP. In ATX1ABC_PUMP the '_' comes
// later and stays, giving AT:X1ABC_PUMP. The link keeps the spelling of the declaration. BOOL
// gives bo, INT and DINT longout, REAL ao, STRING stringout, and a type not known, or none at all,
// gives ao.
TEST(Scanner, Declarations) {
  // The type text is whatever piece stands right before the ';'. In "BOOL (* x *);" that is no
  // longer BOOL, so the record is ao and not bo. A name works the same way before its ':': in
  // "BOOL;:INT;" nothing stands between the ';' and the ':', so the name is empty and the messages
  // show "()". The zero byte is appended as a character, since a literal would end at it; the OPC
  // comment behind it is not read, so nothing is published.
  run_cases({
      {"no OPC comment, no record", "X1ABC_A : BOOL;", "", ""},
      {"published at END_VAR", "X1ABC_Temp AT %I* : REAL;" + kOpc + "\nEND_VAR\n",
       "ao X1:ABC-TEMP DOL opc.X1ABC_Temp" + kDefault + "\n", ""},
      {"published at the end of the text", "X1ABC_Temp AT %I* : REAL;" + kOpc,
       "ao X1:ABC-TEMP DOL opc.X1ABC_Temp" + kDefault + "\n", ""},
      {"initial value", "X1ABC_B : INT := 5;" + kOpc,
       "longout X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n", ""},
      {"no blanks", "X1ABC_C:DINT:=7;(*~(OPC:1:x)*)",
       "longout X1:ABC-C DOL opc.X1ABC_C" + kDefault + "\n", ""},
      {"location", "X1ABC_D AT %IX0.0 : BOOL;" + kOpc,
       "bo X1:ABC-D DOL opc.X1ABC_D" + kDefault + "\n", ""},
      {"location glued", "X1ABC_E AT%IX0.0 : BOOL;" + kOpc,
       "bo X1:ABC-E DOL opc.X1ABC_E" + kDefault + "\n", ""},
      {"an array of an unmapped type takes the last piece",
       "X1ABC_F : ARRAY[1..10] OF TIME;" + kOpc, "ao X1:ABC-F DOL opc.X1ABC_F" + kDefault + "\n",
       ""},
      {"lower-case type", "X1ABC_G : bool;" + kOpc, "bo X1:ABC-G DOL opc.X1ABC_G" + kDefault + "\n",
       ""},
      {"string type", "X1ABC_S : STRING;" + kOpc,
       "stringout X1:ABC-S DOL opc.X1ABC_S" + kDefault + "\n", ""},
      {"unknown type is analogue", "X1ABC_T : TIME;" + kOpc,
       "ao X1:ABC-T DOL opc.X1ABC_T" + kDefault + "\n", ""},
      {"two declarations", "X1ABC_A : BOOL;" + kOpc + "\nX1ABC_B : BOOL;\nX1ABC_C : REAL;" + kOpc,
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\nao X1:ABC-C DOL opc.X1ABC_C" + kDefault + "\n",
       ""},
      {"comment between type and semicolon", "X1ABC_A : BOOL (* x *);" + kOpc,
       "ao X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"OPC comment between colon and semicolon writes nothing", "X1ABC_A : (*~ (OPC:1:x) *) BOOL;",
       "", ""},
      {"semicolon without a name", "; (*~ (OPC:1:x) *)", "", ""},
      {"a bad character right after the subsystem", "X1ABC_-PUMP : BOOL;" + kOpc, "",
       "WARNING: Illegale character in EPICS channel name X1ABC_-PUMP.\n"
       "ERROR: Unable to write EPICS dB record for (X1ABC_-PUMP).\n"},
      {"refused record named as declared", "x1abc_pump.x : BOOL;" + kOpc, "",
       "WARNING: Illegale character in EPICS channel name x1abc_pump.x.\n"
       "ERROR: Unable to write EPICS dB record for (x1abc_pump.x).\n"},
      {"short name has no channel name", "bReset : BOOL;" + kOpc, "",
       prefix_warning("bReset") + "ERROR: EPICS channel name of bReset is empty.\n"
                                  "ERROR: Unable to write EPICS dB record for (bReset).\n"},
      {"dot in the prefix", "K2V.C_PUMP : BOOL;" + kOpc, "",
       prefix_warning("K2V.C_PUMP") +
           "ERROR: Character '.' is not allowed in EPICS channel name K2:V.C-PUMP.\n"
           "ERROR: Unable to write EPICS dB record for (K2V.C_PUMP).\n"},
      {"zero byte ends the text", std::string("X1ABC_A : BOOL;") + '\0' + kOpc, "", ""},
      {"carriage returns", "X1ABC_A : BOOL;\r\n" + kOpc + "\r\nEND_VAR\r\n",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"no type text", "X1ABC_A :;" + kOpc, "ao X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"no variable name after a semicolon", "X1ABC_A : BOOL;:INT;" + kOpc, "",
       prefix_warning("") + "ERROR: EPICS channel name of  is empty.\n"
                            "ERROR: Unable to write EPICS dB record for ().\n"},
      {"a type that begins with AT", "X1ABC_A : ATOM;" + kOpc,
       "ao X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"an initial value holding :=", "X1ABC_S : STRING := 'a:=b';" + kOpc,
       "stringout X1:ABC-S DOL opc.X1ABC_S" + kDefault + "\n", ""},
      {"a second := belongs to the initial value", "X1ABC_B : BOOL := a := b;" + kOpc,
       "bo X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n", ""},
      {"a comment glued to a word hides a declaration",
       "X1ABC_A : BOOL; X1ABC_B(* : REAL; *)" + kOpc,
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      // The last record is neither written again nor named by a message.
      {"OPC comment inside the next declaration",
       "X1ABC_A : BOOL; X1ABC_B : (*~ (FOO:1:x) *) BOOL;", "", ""},
      // The type text "X1abc_pump" lies inside the variable name
      // "ATX1abc_pump", which reads its raised letters.
      {"type text overlapping the name", ";ATX1abc_pump:=5;" + kOpc,
       "ao AT:X1ABC_PUMP DOL opc.ATX1ABC_PUMP" + kDefault + "\n", prefix_warning("ATX1ABC_PUMP")},
      // The variable name is still open when the comment's first colon ends it.
      {"a name glued to an OPC comment ends at its colon", ";ATX1ABC_A(*~(OPC:1:x)*):=5;" + kOpc,
       "",
       prefix_warning("ATX1ABC_A(*~(OPC") +
           "WARNING: Illegale character in EPICS channel name ATX1ABC_A(*~(OPC.\n"
           "ERROR: Unable to write EPICS dB record for (ATX1ABC_A(*~(OPC).\n"},
  });
}

// The string types give string records; a length above 39 warns once for
// the declaration, however many records it gives. A "(" glued to the type's
// name belongs to the type text.
TEST(Scanner, StringTypes) {
  // The name serves both for the channel name and for the link, so it must be given in upper case;
  // otherwise the two would differ in the real output.
  const auto string_out = [](const char* name) {
    return std::string("stringout X1:ABC-") + name + " DOL opc.X1ABC_" + name + kDefault + "\n";
  };
  // The type appears in the warning in upper case and with its own brackets, so "string[40]" in
  // the text is expected as STRING[40]. The limit itself is allowed: length 39 passes silently and
  // 40 is the first to warn. A string type without a length gives no warning.
  const auto cut = [](const std::string& type) {
    return "WARNING: X1ABC_S is a " + type +
           ": its stringin/stringout records cut its values at 39 characters.\n";
  };
  // In the row with two records the first record attribute comment fills in the pending record
  // (DESC=a), and the second prepares another record of the same variable under its own NAME.
  // INT(0..10) gives ao and not longout, because the bracket is part of the type text and the
  // whole text is then not a known type.
  run_cases({
      {"39 characters", "X1ABC_S : STRING(39);" + kOpc, string_out("S"), ""},
      {"40 characters", "X1ABC_S : STRING(40);" + kOpc, string_out("S"), cut("STRING(40)")},
      {"brackets and an initial value", "X1ABC_S : string[40] := 'x';" + kOpc, string_out("S"),
       cut("STRING[40]")},
      {"a wide string", "X1ABC_S : WSTRING;" + kOpc, string_out("S"), ""},
      {"one warning for two records",
       "X1ABC_S : WSTRING(80);" + kOpc + " (*& DESC:a *) (*& NAME:X1:ABC-T *)",
       "stringout X1:ABC-S DOL opc.X1ABC_S" + kDefault + " DESC=a\n" +
           "stringout X1:ABC-T DOL opc.X1ABC_S" + kDefault + "\n",
       cut("WSTRING(80)")},
      {"a subrange is no string", "X1ABC_R : INT(0..10);" + kOpc,
       "ao X1:ABC-R DOL opc.X1ABC_R" + kDefault + "\n", ""},
      // The type text is the last piece: a blank before the length leaves
      // only the length.
      {"a blank before the length", "X1ABC_S : STRING (80);" + kOpc,
       "ao X1:ABC-S DOL opc.X1ABC_S" + kDefault + "\n", ""},
  });
}

// An array of a type with a record type gives a record per element, named
// and linked as the elements of an array of structures, at most 1000.
TEST(Scanner, ArraysOfScalars) {
  // The expected lines for the largest array that still gets a record per element. They are built
  // in a loop, as the checks compare the complete output and not just a count.
  std::string thousand;
  for (int i = 1; i <= 1000; ++i) {
    // The index in a channel name is padded with zeros to the width of the largest index, here the
    // four digits of 1000, so element 7 is X1:ABC-A:0007.
    const std::string n = (i < 10     ? "000"
                           : i < 100  ? "00"
                           : i < 1000 ? "0"
                                      : "") +
                          std::to_string(i);
    // The link takes the index without padding: element 7 is opc.X1ABC_A[7].
    thousand +=
        "ao X1:ABC-A:" + n + " DOL opc.X1ABC_A[" + std::to_string(i) + "]" + kDefault + "\n";
  }
  // Each dimension is padded to its own width, and the last index runs fastest: [1..2, 9..10]
  // gives 1:09, 1:10, 2:09, 2:10. The limit counts elements and not the upper bound, so [1..1000]
  // is written while [0..1000], with 1001, gives an error and no record at all. The INT declared
  // behind it shows that the refusal ends with the array's own declaration.
  run_cases({
      {"read only", "X1ABC_V : ARRAY[0..2] OF INT; (*~ (OPC:1:x) (OPC_PROP[0005]:1:r) *)",
       "longin X1:ABC-V:0 INP opc.X1ABC_V[0]" + kReadonly +
           "\nlongin X1:ABC-V:1 INP opc.X1ABC_V[1]" + kReadonly +
           "\nlongin X1:ABC-V:2 INP opc.X1ABC_V[2]" + kReadonly + "\n",
       ""},
      {"two dimensions, blanks, an initial value",
       "X1ABC_G : ARRAY [1..2, 9..10] OF bool := [4(FALSE)];" + kOpc,
       "bo X1:ABC-G:1:09 DOL opc.X1ABC_G[1,9]" + kDefault +
           "\nbo X1:ABC-G:1:10 DOL opc.X1ABC_G[1,10]" + kDefault +
           "\nbo X1:ABC-G:2:09 DOL opc.X1ABC_G[2,9]" + kDefault +
           "\nbo X1:ABC-G:2:10 DOL opc.X1ABC_G[2,10]" + kDefault + "\n",
       ""},
      {"1000 elements", "X1ABC_A : ARRAY[1..1000] OF REAL;" + kOpc, thousand, ""},
      {"1001 elements", "X1ABC_A : ARRAY[0..1000] OF REAL;" + kOpc + " X1ABC_B : INT;" + kOpc,
       "longout X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n",
       "ERROR: Array X1ABC_A has 1001 elements: at most 1000 get records of their own; --device "
       "opcua writes it as one array record.\n"},
      {"ARRAY in an initial value is no type", "X1ABC_B : INT := ARRAY;" + kOpc,
       "longout X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n", ""},
  });
}

// A CONSTANT section's variables cannot be written: input records whatever
// the access right, a warning where it asked for writing. The section's head
// is read by its words, in any letter case; END_VAR ends it.
TEST(Scanner, ConstantSections) {
  // The declaration put behind each section head. It is the same in all rows, so whether a row
  // expects an input or an output depends on the head and on the access right alone.
  const std::string a = "X1ABC_A : INT := 1;";
  // What a constant must give: the input type, the INP link and PINI=1, even though kOpc asks for
  // no access right.
  const std::string in = "longin X1:ABC-A INP opc.X1ABC_A" + kReadonly + "\n";
  const std::string out = "longout X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n";
  // The right is quoted as the OPC comment gave it. The warning is due only where a comment asked
  // for writing: kOpc without an access right, and access right 1, both make an input record
  // silently.
  const auto constant_warning = [](const std::string& right) {
    return "WARNING: X1ABC_A is a constant: it cannot be written, and gets an input record "
           "whatever its OPC access right (" +
           right + ").\n";
  };
  run_cases({
      {"VAR_GLOBAL CONSTANT", "VAR_GLOBAL CONSTANT\n" + a + kOpc, in, ""},
      {"VAR CONSTANT, lower case", "var constant\n" + a + kOpc, in, ""},
      {"a comment in the head", "VAR_GLOBAL (* c *) {attribute 'x'} CONSTANT " + a + kOpc, in, ""},
      {"after another qualifier", "VAR_GLOBAL RETAIN CONSTANT " + a + kOpc, in, ""},
      {"read only", "VAR_GLOBAL CONSTANT " + a + " (*~ (OPC:1:x) (OPC_PROP[0005]:1:r) *)", in, ""},
      {"read write", "VAR_GLOBAL CONSTANT " + a + " (*~ (OPC:1:x) (OPC_PROP[0005]:3:rw) *)", in,
       constant_warning("3")},
      {"write only", "VAR_GLOBAL CONSTANT " + a + " (*~ (OPC:1:x) (OPC_PROP[0005]:2:w) *)", in,
       constant_warning("2")},
      {"a plain section", "VAR_GLOBAL\n" + a + kOpc, out, ""},
      {"END_VAR ends it", "VAR_GLOBAL CONSTANT END_VAR VAR_GLOBAL " + a + kOpc, out, ""},
      {"END_VAR alone ends it", "VAR_GLOBAL CONSTANT END_VAR\n" + a + kOpc, out, ""},
      {"CONSTANT after the head is no qualifier", "VAR_GLOBAL X1ABC_B : INT; CONSTANT " + a + kOpc,
       out, ""},
      {"a longer word is no keyword", "VAR_GLOBALS CONSTANT " + a + kOpc, out, ""},
      {"nor is a longer qualifier", "VAR_GLOBAL CONSTANTS " + a + kOpc, out, ""},
  });
}

// These cases turn on the pending record: an OPC attribute comment marks the last declaration for
// writing, and the writing itself happens later. A rule that did its own step before writing would
// overwrite the name or type the record needs, or lose the record, so the rows for ':', AT and ';'
// put each of them directly behind a published declaration.
TEST(Scanner, Comments) {
  // "(* a (* b *) c *)" closes after b, as comments do not nest; "c" and "*)" are then ordinary
  // pieces and do no harm, since the name is the piece right before the ':'. Two OPC comments add
  // up: the access right of the first and the unit of the second meet in one ai record. At the end
  // of the text an open plain comment leaves the pending record to be written, while an open OPC
  // comment writes none.
  run_cases({
      {"plain comment skipped", "(* X1ABC_A : BOOL; *) X1ABC_B : BOOL;" + kOpc,
       "bo X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n", ""},
      {"plain comment ends at its first close", "(* a (* b *) c *) X1ABC_B : BOOL;" + kOpc,
       "bo X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n", ""},
      {"plain comment closed glued to a word", "(* note*) X1ABC_B : BOOL;" + kOpc,
       "bo X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n", ""},
      {"plain comment keeps the record pending", "X1ABC_A : BOOL;" + kOpc + " (* note *)",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      // Each rule outside comments writes the pending record before its own
      // step, which would leave no record pending.
      {"a name's colon writes the record first", "X1ABC_A : BOOL;" + kOpc + " :x",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"AT writes the record first", "X1ABC_A : BOOL;" + kOpc + " AT %I*",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"a semicolon writes the record first", "X1ABC_A : BOOL;" + kOpc + " ;",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"two OPC comments give one record",
       "X1ABC_A : REAL; (*~ (OPC_PROP[0005] : 1 : r) *) (*~ (OPC_PROP[0100] : mm : u) *) END_VAR",
       "ai X1:ABC-A INP opc.X1ABC_A" + kReadonly + " EGU=mm\n", ""},
      {"unclosed OPC comment writes nothing", "X1ABC_A : BOOL; (*~ (OPC : 1 : x)", "", ""},
      {"unclosed plain comment", "X1ABC_A : BOOL;" + kOpc + " (* open",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
  });
}

// A group is "(command : value : remark)", and it takes effect at its second colon.
// "(OPC_PROP[0100] : mm)" therefore sets nothing, and "Temp (C) : t" sets nothing either, because
// the ')' after C closes the group before that colon. Further colons belong to the remark and do
// not apply the group again, which the row with one warning for four colons holds fixed.
TEST(Scanner, OpcGroups) {
  // Opens the OPC comment and leaves it open, so a row supplies its groups and its own "*)". REAL
  // makes the record ao or ai, neither of which has ONAM or ZNAM.
  const std::string decl = "X1ABC_V : REAL; (*~ ";
  // Stops after the link, so that a row can add the fields for its access right and then those its
  // groups set, in the order they were set.
  const std::string ao = "ao X1:ABC-V DOL opc.X1ABC_V";
  const std::string ai = "ai X1:ABC-V INP opc.X1ABC_V";
  // Large numbers must saturate and not wrap. 4294967297 is 2^32 + 1 and 18446744073709551617 is
  // 2^64 + 1: wrapped, both would be access right 1 and would silently give an input record. In
  // the same way 4294967301 would become property 5, and 18446744073709551716 property 100. The
  // description cut to 100 characters is reported as too long by 72, which puts its limit at 28.
  run_cases({
      {"worked example",
       "X1ABC_Temp AT %I* : REAL; (*~ (OPC : 1 : published)\n"
       "   (OPC_PROP[0005] : 1 : access)\n   (OPC_PROP[0100] : degC : unit)\n"
       "   (OPC_PROP[0101] : Tank temperature : text) *)",
       "ai X1:ABC-TEMP INP opc.X1ABC_Temp" + kReadonly + " EGU=degC DESC=Tank temperature\n", ""},
      {"access 3", decl + "(OPC_PROP[0005] : 3 : rw) *)", ao + kDefault + "\n", ""},
      {"access 2", decl + "(OPC_PROP[0005] : 2 : w) *)", ao + kDefault + "\n",
       "WARNING: EPICS doesn't support write-only (X1ABC_V). Use R/W instead.\n"},
      {"access 0", decl + "(OPC_PROP[0005] : 0 : x) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC access right 0 (X1ABC_V). Use R/W instead.\n"},
      {"access 4", decl + "(OPC_PROP[0005] : 4 : x) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC access right 4 (X1ABC_V). Use R/W instead.\n"},
      {"access abc", decl + "(OPC_PROP[0005] : abc : x) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC access right abc (X1ABC_V). Use R/W instead.\n"},
      {"access saturates", decl + "(OPC_PROP[0005] : 4294967297 : x) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC access right 4294967297 (X1ABC_V). Use R/W instead.\n"},
      {"all numbered properties",
       decl + "(OPC_PROP[0100]:mm:a)(OPC_PROP[0101]:d:a)(OPC_PROP[0102]:10:a)"
              "(OPC_PROP[0103]:-5.5:a)(OPC_PROP[0104]:9:a)(OPC_PROP[0105]:1:a)"
              "(OPC_PROP[0106]:On:a)(OPC_PROP[0107]:Off:a) *)",
       ao + kDefault + " EGU=mm DESC=d HOPR=10 LOPR=-5.5 DRVH=9 DRVL=1\n",
       "WARNING: OPC property OPC_PROP[0106] of X1ABC_V sets ONAM, which record type ao does not "
       "have; left out.\nWARNING: OPC property OPC_PROP[0107] of X1ABC_V sets ZNAM, which record "
       "type ao does not have; left out.\n"},
      {"state names of a BOOL",
       "X1ABC_V : BOOL; (*~ (OPC_PROP[0106]:On:a)(OPC_PROP[0107]:Off:a) *)",
       "bo X1:ABC-V DOL opc.X1ABC_V" + kDefault + " ONAM=On ZNAM=Off\n", ""},
      {"blanks folded", decl + "(OPC_PROP[0101] : Fill   level of tank : t) *)",
       ao + kDefault + " DESC=Fill level of tank\n", ""},
      // A folded value is a copy: the next group's folded value, read into
      // the same room, leaves it as it was.
      {"two values folded",
       decl + "(OPC_PROP[0101] : Fill   level : t) (OPC_PROP[0100] : m\t3 : u) *)",
       ao + kDefault + " DESC=Fill level EGU=m 3\n", ""},
      {"lower-case command", decl + "(opc_prop[0101] : d : t) *)", ao + kDefault + " DESC=d\n", ""},
      {"access right past 64 bits", decl + "(OPC_PROP[0005] : 18446744073709551617 : x) *)",
       ao + kDefault + "\n",
       "WARNING: Unrecognized OPC access right 18446744073709551617 (X1ABC_V). Use R/W "
       "instead.\n"},
      {"property number past 64 bits", decl + "(OPC_PROP[18446744073709551716] : mm : t) *)",
       ao + kDefault + "\n",
       "WARNING: Unrecognized OPC property OPC_PROP[18446744073709551716] for X1ABC_V.\n"},
      {"value text cut at 100 in its message",
       decl + "(OPC_PROP[0005] : " + std::string(120, '9') + " : x) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC access right " + std::string(100, '9') +
           " (X1ABC_V). Use R/W instead.\n"},
      {"no blank after a full value",
       decl + "(OPC_PROP[0005] : " + std::string(100, 'a') + " b : x) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC access right " + std::string(100, 'a') +
           " (X1ABC_V). Use R/W instead.\n"},
      {"command cut at 100 in its message", decl + "(" + std::string(120, 'q') + " : 1 : x) *)",
       ao + kDefault + "\n",
       "WARNING: Unrecognized OPC command " + std::string(100, 'Q') + " for X1ABC_V.\n"},
      {"OPC_PR then the bracket", decl + "(OPC_PR[0101] : d : t) *)", ao + kDefault + " DESC=d\n",
       ""},
      {"OPC_PR prefix", decl + "(OPC_PRX[0100] : mm : t) *)", ao + kDefault + " EGU=mm\n", ""},
      {"blank inside the bracket", decl + "(OPC_PROP[ 102] : 5 : t) *)",
       ao + kDefault + " HOPR=5\n", ""},
      {"last value wins", decl + "(OPC_PROP[0100] : mm : t) (OPC_PROP[0100] : m : t) *)",
       ao + kDefault + " EGU=m\n", ""},
      {"no brackets", decl + "(OPC_PROP : 5 : t) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC command OPC_PROP for X1ABC_V.\n"},
      {"unknown command", decl + "(FOO : 5 : t) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC command FOO for X1ABC_V.\n"},
      {"unknown properties", decl + "(OPC_PROP[0006] : 5 : t) (OPC_PROP[0108] : 5 : t) *)",
       ao + kDefault + "\n",
       "WARNING: Unrecognized OPC property OPC_PROP[0006] for X1ABC_V.\n"
       "WARNING: Unrecognized OPC property OPC_PROP[0108] for X1ABC_V.\n"},
      {"property number saturates", decl + "(OPC_PROP[4294967301] : 5 : t) *)",
       ao + kDefault + "\n",
       "WARNING: Unrecognized OPC property OPC_PROP[4294967301] for X1ABC_V.\n"},
      {"one colon sets nothing", decl + "(OPC_PROP[0100] : mm) *)", ao + kDefault + "\n", ""},
      {"four colons", decl + "(OPC_PROP[0100] : mm : a : b) *)", ao + kDefault + " EGU=mm\n", ""},
      {"four colons, one warning", decl + "(FOO : 5 : a : b) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC command FOO for X1ABC_V.\n"},
      {"two values of several words",
       decl + "(OPC_PROP[0101] : Tank temperature : t) (OPC_PROP[0100] : deg C : t) *)",
       ao + kDefault + " DESC=Tank temperature EGU=deg C\n", ""},
      {"value read once", decl + "(OPC_PROP[0101] : a;b 5*3 (x : t) *)",
       ao + kDefault + " DESC=a;b 5*3 (x\n", ""},
      {"a ')' in a value closes the group", decl + "(OPC_PROP[0101] : Temp (C) : t) *)",
       ao + kDefault + "\n", ""},
      {"close glued to a value", decl + "(OPC_PROP[0100] : mm : t)*)", ao + kDefault + " EGU=mm\n",
       ""},
      {"comment closed inside a group", decl + "(OPC_PROP[0100] : mm*) (*~ (OPC_PROP[0101]:d:t) *)",
       ao + kDefault + " DESC=d\n", ""},
      {"cut at 100 characters", decl + "(OPC_PROP[0101] : " + std::string(120, 'd') + " : t) *)",
       "",
       "ERROR: EPICS record description in X1:ABC-V too long (" + std::string(100, 'd') +
           ") by 72.\nERROR: Unable to write EPICS dB record for (X1ABC_V).\n"},
      {"before the first declaration", "(*~ (FOO : 1 : x) (OPC_PROP[0006] : 1 : x) *)", "", ""},
      {"access right first, then a value",
       decl + "(OPC_PROP[0005] : 1 : r) (OPC_PROP[0102] : x : r) *)", ai + kReadonly + " HOPR=x\n",
       "WARNING: EPICS field HOPR in X1:ABC-V should be numerical (x).\n"},
      // OPC's value read as the access right is: 0 locks the variable in
      // TwinCAT's OPC server, whatever else its comments say.
      {"OPC 0 leaves the variable out", decl + "(OPC : 0 : not available) *) X1ABC_W : INT;", "",
       ""},
      {"OPC 0 after OPC 1", decl + "(OPC : 1 : p) (OPC_PROP[0100] : mm : u) (OPC : 0 : n) *)", "",
       ""},
      {"OPC 0 in a second comment", decl + "(OPC : 1 : p) *) (*~ (OPC : 0 : n) *)", "", ""},
      {"OPC 0 and record attribute comments",
       decl +
           "(OPC : 0 : n) *) (*& DESC:a *) (*& NAME:X1:ABC-W *) (*& _DEFOPC:PLC2 **)"
           " X1ABC_W : REAL;" +
           kOpc,
       "ao X1:ABC-W DOL PLC2.X1ABC_W" + kDefault + "\n", ""},
      {"OPC abc reads as 0", decl + "(OPC : abc : x) *)", "", ""},
      {"OPC 2 publishes", decl + "(OPC : 2 : x) *)", ao + kDefault + "\n", ""},
      // A field a record attribute comment sets is the comment's, also where
      // a property set it first; the property's stays left out.
      {"a unit set again by a record attribute comment",
       "X1ABC_V : BOOL; (*~ (OPC_PROP[0100] : V : u) *) (*& EGU:mA *)",
       "bo X1:ABC-V DOL opc.X1ABC_V" + kDefault + " EGU=mA\n", ""},
      {"a unit of a property beside a record attribute comment",
       "X1ABC_V : BOOL; (*~ (OPC_PROP[0100] : V : u) *) (*& DESC:d *)",
       "bo X1:ABC-V DOL opc.X1ABC_V" + kDefault + " DESC=d\n",
       "WARNING: OPC property OPC_PROP[0100] of X1ABC_V sets EGU, which record type bo does not "
       "have; left out.\n"},
      {"the property's field set by the next declaration's comment",
       "X1ABC_V : BOOL; (*~ (OPC_PROP[0100] : V : u) *) X1ABC_W : BOOL; (*~ *) (*& EGU:mA *)",
       "bo X1:ABC-V DOL opc.X1ABC_V" + kDefault + "\nbo X1:ABC-W DOL opc.X1ABC_W" + kDefault +
           " EGU=mA\n",
       "WARNING: OPC property OPC_PROP[0100] of X1ABC_V sets EGU, which record type bo does not "
       "have; left out.\n"},
      {"OPC 0 is the last declaration's only", decl + "(OPC : 0 : n) *) X1ABC_W : REAL;" + kOpc,
       "ao X1:ABC-W DOL opc.X1ABC_W" + kDefault + "\n", ""},
  });
}

// A group standing whole in one token reads as the same group with blanks.
// The pieces of a value joined as slices of the input where the input holds
// them one blank apart, against the plain join that copies: the words of a
// text of words and runs of blanks and tabs in a row, now and then one
// skipped or cut short, past the 100 characters a value holds.
TEST(Reader, JoinedValueMatchesThePlainJoin) {
  // A fixed seed gives the same sequence in each run, so a failing round can be found again by its
  // number.
  std::mt19937 random(5);
  // The words below are views into this string, so it has to be complete before the first view is
  // taken and must not change afterwards. The views must also share one buffer: pieces from
  // separate strings would never lie one blank apart.
  std::string text;
  std::vector<std::string_view> words;
  for (int i = 0; i < 400; ++i) {
    // Adds 1 to 30 letters and then a gap of one or two characters, tabs in about one case of
    // four. Only a gap of one single blank lets two neighbouring words be joined as a slice; a tab
    // or a double blank forces the copy, so both ways come up often.
    text.append(1 + random() % 30, 'a').append(1 + random() % 2, random() % 4 == 0 ? '\t' : ' ');
  }
  // Splits the text at its gaps. The text ends with a gap, so the search for a word's end succeeds
  // for each word; after the last word the search for the next start finds nothing, and the loop
  // must stop there before that result is used as an offset.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find_first_of(" \t", at);
    words.emplace_back(text.data() + at, end - at);
    at = text.find_first_not_of(" \t", end);
    if (at == std::string::npos) break;
  }
  for (int round = 0; round < 20000; ++round) {
    // Both start empty in each round and receive the same pieces, one through the join that may
    // keep a slice of the input and one through the join that copies. Eight pieces of up to 30
    // letters with seven blanks between them can reach 247 characters, so many rounds run past the
    // 100 that fit.
    BoundedText fast;
    BoundedText plain;
    // Leaves 20 words of room: eight pieces move on by at most two words each, so the last one
    // read is at most 14 behind the start, and no index needs a check in the loop.
    size_t word = random() % (words.size() - 20);
    for (int piece = 0; piece < 8; ++piece) {
      std::string_view p = words[word];
      // One piece in five is cut short, to anything from nothing to its full length. A cut piece
      // no longer ends where the gap begins, so the next word does not continue it in the input,
      // although both come from neighbouring words.
      if (random() % 5 == 0) p = p.substr(0, random() % (p.size() + 1));
      append_after_blank(fast, p);
      append_after_blank_plain(plain, p);
      // Compared after each piece and not just at the end, since a wrong slice could be hidden by
      // a later copy. The test stops at the first difference, as all later ones of the round would
      // follow from it.
      ASSERT_EQ(fast.view(), plain.view()) << round << " " << piece;
      // One step in six leaves a word out. The next piece is then further away in the input than
      // one blank, and a slice running up to it would take in the word between.
      word += random() % 6 == 0 ? 2 : 1;
    }
  }
}

// The groups here hold no blanks, so a whole group can lie within one token, where it may be read
// in one go. The expected results are those of the piecewise reading: what counts as value, remark
// or close must not depend on how the text was cut.
TEST(Scanner, OpcGroupsWithinOneToken) {
  const std::string decl = "X1ABC_V : REAL; (*~ ";
  const std::string ao = "ao X1:ABC-V DOL opc.X1ABC_V";
  // A close in the remark comes after the second colon, so EGU is already set and stays; what
  // follows the "*)" is outside the comment. An empty value is a value and writes "EGU=", while an
  // empty command is reported as unknown. A '*' without a ')' behind it is plain text, so 5*3
  // stays whole. A remark without its ')' runs on and swallows the next group. The unit cut to 100
  // characters is too long by 85, which puts its limit at 15.
  run_cases({
      {"remark with a ';'", decl + "(OPC_PROP[0100]:mm:t;x) *)", ao + kDefault + " EGU=mm\n", ""},
      {"remark starting with a ';'", decl + "(OPC_PROP[0100]:mm:;) *)", ao + kDefault + " EGU=mm\n",
       ""},
      {"remark with a '*'", decl + "(OPC_PROP[0100]:mm:t*x) *)", ao + kDefault + " EGU=mm\n", ""},
      {"comment closed in the remark", decl + "(OPC_PROP[0100]:mm:t*) (OPC_PROP[0101]:d:t) *)",
       ao + kDefault + " EGU=mm\n", ""},
      {"four colons", decl + "(OPC_PROP[0100]:mm:a:b) *)", ao + kDefault + " EGU=mm\n", ""},
      {"comment closed where the remark starts",
       decl + "(OPC_PROP[0100]:mm:*) (OPC_PROP[0101]:d:t) *)", ao + kDefault + " EGU=mm\n", ""},
      {"remark in the next token", decl + "(OPC_PROP[0100]:mm: t) (OPC_PROP[0101]:d:t) *)",
       ao + kDefault + " EGU=mm DESC=d\n", ""},
      {"empty remark", decl + "(OPC_PROP[0100]:mm:) *)", ao + kDefault + " EGU=mm\n", ""},
      {"empty value", decl + "(OPC_PROP[0100]::t) *)", ao + kDefault + " EGU=\n", ""},
      {"empty command", decl + "(:mm:t) *)", ao + kDefault + "\n",
       "WARNING: Unrecognized OPC command  for X1ABC_V.\n"},
      {"empty command after a group", decl + "(OPC_PROP[0100]:mm:t) (:d:t) *)",
       ao + kDefault + " EGU=mm\n", "WARNING: Unrecognized OPC command  for X1ABC_V.\n"},
      {"a lone '*' in a value", decl + "(OPC_PROP[0101]:5*3:t) *)", ao + kDefault + " DESC=5*3\n",
       ""},
      {"no closing bracket in the token", decl + "(OPC_PROP[0100]:mm:t (OPC_PROP[0101]:d:t) *)",
       ao + kDefault + " EGU=mm\n", ""},
      {"groups glued to each other and to the close",
       decl + "(OPC_PROP[0100]:mm:t)(OPC_PROP[0101]:d:t)*)", ao + kDefault + " EGU=mm DESC=d\n",
       ""},
      {"command cut at 100 characters",
       decl + "(opc_prop[0101]" + std::string(100, 'x') + ":d:t) *)", ao + kDefault + " DESC=d\n",
       ""},
      {"value cut at 100 characters", decl + "(OPC_PROP[0100]:" + std::string(120, 'u') + ":t) *)",
       "",
       "ERROR: EPICS record unit string in X1:ABC-V too long (" + std::string(100, 'u') +
           ") by 85.\nERROR: Unable to write EPICS dB record for (X1ABC_V).\n"},
  });
}

TEST(Scanner, RecordAttributeComments) {
  // A published declaration whose record is still pending. The blank at the end leaves each row to
  // decide how its comment begins, and a record attribute comment put here takes the pending
  // record over and writes it itself.
  const std::string pump = "X1ABC_Pump : BOOL;" + kOpc + " ";
  const std::string bo = "bo X1:ABC-PUMP DOL opc.X1ABC_Pump";
  // The first comment after a declaration fills in its pending record and does not add a second
  // one; each later comment prepares one more. A comment that ends with "**)" drops its record,
  // the pending one included, so those rows expect no output at all. TYPE:mbbo with READONLY:1
  // comes out as mbbi, the input counterpart. Two records may share a name when they have the same
  // type, but bo and then an input under one name is refused.
  run_cases({
      {"worked example", pump + "(*& DESC:\"Main pump\" ZNAM:Off ONAM:On *)",
       bo + kDefault + " DESC=Main pump ZNAM=Off ONAM=On\n", ""},
      {"glued", pump + "(*&DESC:\"Main pump\" ZNAM:Off ONAM:On*)",
       bo + kDefault + " DESC=Main pump ZNAM=Off ONAM=On\n", ""},
      {"blanks around the colon", pump + "(*& DESC : Main ZNAM :Off ONAM: On *)",
       bo + kDefault + " DESC=Main ZNAM=Off ONAM=On\n", ""},
      {"quoted blanks folded, empty quotes", pump + "(*& DESC:\"a   b\" EGU:\"\" *)",
       bo + kDefault + " DESC=a b EGU=\n", ""},
      {"two quoted values folded", pump + "(*& DESC:\"a   b\" EGU:\"c\td\" *)",
       bo + kDefault + " DESC=a b EGU=c d\n", ""},
      {"unquoted value ends at a quote", pump + "(*& DESC:ab\"cd *)", bo + kDefault + " DESC=ab\n",
       ""},
      // An empty value before a lone '*': the cut passes over the '*' and
      // what follows up to a ':', ';' or '*' (a ')' is no cut here).
      {"lone star after the colon", pump + "(*& DESC:*a)b:c *)", bo + kDefault + " DESC=c\n", ""},
      // The piece after a closing quote at a token's end is empty, and an
      // empty piece read as a name empties the name: the colon after it
      // has no name and starts no pair.
      {"name emptied after a closing quote", pump + "(*& DESC:\"a\" :b *)",
       bo + kDefault + " DESC=a\n", ""},
      {"name emptied after an unquoted value's quote", pump + "(*& DESC:ab\" :cd *)",
       bo + kDefault + " DESC=ab\n", ""},
      {"name kept when the quote is glued", pump + "(*& DESC:\"a\":b *)",
       bo + kDefault + " DESC=b\n", ""},
      {"two comments, two records", pump + "(*& DESC:one *) (*& DESC:two *)",
       bo + kDefault + " DESC=one\n" + bo + kDefault + " DESC=two\n", ""},
      {"a name without a value is not taken into the next comment", pump + "(*& DESC *) (*&:x *)",
       bo + kDefault + "\n" + bo + kDefault + "\n", ""},
      {"**) writes nothing", pump + "(*& DESC:one **)", "", ""},
      {"**) glued to a value", pump + "(*& DESC:one**) END_VAR", "", ""},
      {"fields before the OPC comment are lost", "X1ABC_Pump : BOOL; (*& DESC:lost *)" + kOpc,
       bo + kDefault + "\n", ""},
      {"between colon and semicolon", "X1ABC_Pump : (*& DESC:x *) BOOL;", "", ""},
      {"overrides", pump + "(*& DTYP:opcRaw TSE:5 PINI:1 READONLY:1 TYPE:mbbo NAME:X1:ABC-P2 *)",
       "mbbi X1:ABC-P2 INP opc.X1ABC_Pump DTYP=opcRaw TSE=5 PINI=1\n", ""},
      {"name with colons read once", pump + "(*& NAME:X1:ABC-DEF *)",
       "bo X1:ABC-DEF DOL opc.X1ABC_Pump" + kDefault + "\n", ""},
      {"quoted value with colons and semicolons", pump + "(*& DESC:\"a:b c\" EGU:\"Temp; high\" *)",
       bo + kDefault + " DESC=a:b c EGU=Temp; high\n", ""},
      {"quoted value holding a close", pump + "(*& DESC:\"x*)y\" *)",
       bo + kDefault + " DESC=x*)y\n", ""},
      {"unclosed quote ends at the close", pump + "(*& DESC:\"open *) END_VAR",
       bo + kDefault + "\n", ""},
      {"unclosed quote ends at a glued close", pump + "(*& DESC:\"open*) X1ABC_Q : BOOL;",
       bo + kDefault + "\n", ""},
      {"unclosed quote ends at a glued **)", pump + "(*& DESC:\"open**) END_VAR", "", ""},
      {"close glued to a name", pump + "(*& DESC*)", bo + kDefault + "\n", ""},
      {"**) glued to a name", pump + "(*& DESC**)", "", ""},
      {"long quoted value glued to its quote",
       pump + "(*& DESC:\"" + std::string(110, 'd') + "\" EGU:mm *)", "",
       "ERROR: EPICS record description in X1:ABC-PUMP too long (" + std::string(100, 'd') +
           ") by 72.\nERROR: Unable to write EPICS dB record for (X1ABC_Pump).\n"},
      {"long quoted value, later pair kept",
       pump + "(*& PREC:\"" + std::string(110, '1') + "\" EGU:mm *)",
       bo + kDefault + " PREC=" + std::string(100, '1') + " EGU=mm\n", ""},
      {"long unquoted value", pump + "(*& PREC:" + std::string(110, '1') + " *)",
       bo + kDefault + " PREC=" + std::string(100, '1') + "\n", ""},
      {"forbidden name", pump + "(*& scan:1 *)", bo + kDefault + "\n",
       "ERROR: Illegale EPICS database field SCAN.\n"
       "ERROR: Unable to add scan:1 for X1ABC_Pump.\n"},
      {"name breaking the syntax", pump + "(*& X),FIELD(SCAN:1 *)", bo + kDefault + "\n",
       "ERROR: Illegale EPICS database field X),FIELD(SCAN.\n"
       "ERROR: Unable to add X),FIELD(SCAN:1 for X1ABC_Pump.\n"},
      {"name and value cut at 100 in the message",
       pump + "(*& scan:" + std::string(120, 'v') + " *)", bo + kDefault + "\n",
       "ERROR: Illegale EPICS database field SCAN.\n"
       "ERROR: Unable to add scan:" +
           std::string(100, 'v') + " for X1ABC_Pump.\n"},
      {"long names sharing their first 8 bytes",
       pump + "(*& ABCDEFGHI:1 ABCDEFGHJ:2 abcdefghi:3 *)",
       bo + kDefault + " ABCDEFGHI=3 ABCDEFGHJ=2\n",
       "WARNING: Unusual EPICS database field ABCDEFGHI.\n"
       "WARNING: Unusual EPICS database field ABCDEFGHJ.\n"
       "WARNING: Unusual EPICS database field ABCDEFGHI.\n"},
      {"unusual name", pump + "(*& foo:1 *)", bo + kDefault + " FOO=1\n",
       "WARNING: Unusual EPICS database field FOO.\n"},
      {"colon without a name", pump + "(*& :x DESC:d *)", bo + kDefault + " DESC=d\n", ""},
      {"value with a lone star", pump + "(*& PREC:5*3 *)", bo + kDefault + " PREC=5\n", ""},
      // The cut after an empty value passes over the star; the name stays.
      {"empty value before a lone star", pump + "(*& DESC:*x:1 *)", bo + kDefault + " DESC=1\n",
       ""},
      {"unknown record type", pump + "(*& TYPE:real *)", "",
       "ERROR: Unknown or unsupported EPICS record type real in X1:ABC-PUMP.\n"
       "ERROR: Unable to write EPICS dB record for (X1ABC_Pump).\n"},
      {"pairs before the first declaration dropped", "(*& DESC:x _DEFOPC:PLC1 *) " + pump,
       "bo X1:ABC-PUMP DOL PLC1.X1ABC_Pump" + kDefault + "\n", ""},
      {"numeric warnings", pump + "(*& PREC:two HOPR:1,5 LOPR:\"\" *)",
       bo + kDefault + " PREC=two HOPR=1,5 LOPR=\n",
       "WARNING: EPICS field HOPR in X1:ABC-PUMP should be numerical (1,5).\n"
       "WARNING: EPICS field PREC in X1:ABC-PUMP should be numerical (two).\n"},
      {"same name, other type", pump + "(*& DESC:a *) (*& READONLY:1 *)",
       bo + kDefault + " DESC=a\n",
       "ERROR: EPICS channel name X1:ABC-PUMP is already used by a bo record.\n"
       "ERROR: Unable to write EPICS dB record for (X1ABC_Pump).\n"},
  });
}

// A pending record without a record attribute comment is written from its
// template itself, which must be as it was for the records made from it
// later (after another OPC attribute comment, in a record attribute
// comment, after a setting): each text writes what the plain way, an
// instance for every record, writes, in every mode the checks run.
TEST(Scanner, RecordsFromTheirTemplatesMatchThePlainWay) {
  const std::string pump = "X1ABC_Pump : BOOL;" + kOpc;
  // The table gives just the text and a count. The expected output is not written out, since it is
  // by definition whatever the plain way produces.
  const struct {
    const char* what;
    std::string text;
    // Guards against a comparison that agrees about too little: two ways that both wrote nothing
    // would match. In the row with a setting the three records are the one written at x, the one
    // the record attribute comment writes at its "*)", and the one written at y.
    int records;  // in the plain run
  } cases[] = {
      {"one record", pump + " x", 1},
      // A record of another type under the name is refused; one of the same
      // type stands (EPICS merges the two).
      {"an input after an output", pump + " x (*~ (OPC_PROP[0005] : 1 : r) *) y", 1},
      {"a record attribute comment after it", pump + " x (*& DESC:d EGU:e *)", 2},
      {"a setting between", pump + " x (*& _DEFTSE:5 *)" + kOpc + " y", 3},
      {"an input, twice",
       "X1ABC_Level : REAL;" + kOpc + " (*~ (OPC_PROP[0005] : 1 : r) *) x" + kOpc + " y", 2},
      {"a string type warned of once", "X1ABC_Text : STRING(80);" + kOpc + " x" + kOpc + " y", 2},
      {"a property field, written from an instance",
       "X1ABC_Level : REAL; (*~ (OPC:1:a) (OPC_PROP[0101]:m) *) x" + kOpc + " y", 2},
      {"a long channel name refused, twice",
       "X1ABC_" + std::string(70, 'a') + " : INT;" + kOpc + " x" + kOpc + " y", 0},
  };
  for (const auto& c : cases) {
    // An empty answer means that the two ways agreed; otherwise the text returned is printed as
    // the failure.
    EXPECT_EQ(scan_and_check(c.text), "") << c.what;
    // The last argument selects the plain way, the one the counts in the table are meant for. A
    // refused record is not counted, so the channel name that is too long gives 0 although it is
    // tried twice.
    EXPECT_EQ(scan_in_memory(c.text, nullptr, true).records, c.records) << c.what;
  }
}

// The settings differ in when they take hold. _DEFOPC is used when a record is written, so it
// already changes the link of the comment it stands in. _DEFTSE is used when a record is prepared,
// and the comment's own record exists by then, so the next one is the first to have it.
TEST(Scanner, Settings) {
  // This and the next are two published declarations with different names, so a row can show a
  // setting's effect on the record it stands with and on the one after. Both end with a blank, to
  // be joined freely.
  const std::string a = "X1ABC_A : BOOL;" + kOpc + " ";
  const std::string b = "X1ABC_B : BOOL;" + kOpc + " ";
  // In the row that changes _DEFTSE twice, the first A still has -2, B and the second A have 12,
  // and the last B has -2 again, as each change reaches the record after it. A setting in a
  // comment closed with "**)" holds although its record is dropped. Numbers saturate:
  // 18446744073709551621 is 2^64 + 5 and must give 2147483647, not 5. A backslash does not hide a
  // quote, so the quoted server name ends right behind it.
  run_cases({
      {"_DEFOPC reaches its own record", a + "(*& _DEFOPC:PLC1 *) " + b,
       "bo X1:ABC-A DOL PLC1.X1ABC_A" + kDefault + "\nbo X1:ABC-B DOL PLC1.X1ABC_B" + kDefault +
           "\n",
       ""},
      {"_DEFTSE reaches later instances only", a + "(*& _DEFTSE:0 *) " + b + "(*& TSE:5 *)",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault +
           "\nbo X1:ABC-B DOL opc.X1ABC_B DTYP=opc TSE=5 PINI=0\n",
       ""},
      {"_DEFTSE then a plain record", a + "(*& _DEFTSE:7 *) " + b + "END_VAR",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault +
           "\nbo X1:ABC-B DOL opc.X1ABC_B DTYP=opc TSE=7 PINI=0\n",
       ""},
      // The instances' TSE text is written anew only when _DEFTSE changed:
      // changed, kept for two records, changed back.
      {"_DEFTSE changed, kept, changed back",
       a + "(*& _DEFTSE:12 *) " + b + "(*& DESC:x *) " + a + "(*& _DEFTSE:-2 *) " + b,
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault +
           "\nbo X1:ABC-B DOL opc.X1ABC_B DTYP=opc TSE=12 PINI=0 DESC=x"
           "\nbo X1:ABC-A DOL opc.X1ABC_A DTYP=opc TSE=12 PINI=0\nbo X1:ABC-B DOL opc.X1ABC_B" +
           kDefault + "\n",
       ""},
      {"_DEFTSE abc is 0", a + "(*& _DEFTSE:abc **) " + b,
       "bo X1:ABC-B DOL opc.X1ABC_B DTYP=opc TSE=0 PINI=0\n", ""},
      {"_DEFTSE saturates", a + "(*& _DEFTSE:99999999999 **) " + b,
       "bo X1:ABC-B DOL opc.X1ABC_B DTYP=opc TSE=2147483647 PINI=0\n", ""},
      {"_DEFTSE past 64 bits", a + "(*& _DEFTSE:18446744073709551621 **) " + b,
       "bo X1:ABC-B DOL opc.X1ABC_B DTYP=opc TSE=2147483647 PINI=0\n", ""},
      {"server name cut at 100", a + "(*& _DEFOPC:" + std::string(120, 's') + " *)",
       "bo X1:ABC-A DOL " + std::string(100, 's') + ".X1ABC_A" + kDefault + "\n", ""},
      {"lower case setting, _ALLOPC", a + "(*& _defopc:PLC2 _ALLOPC:yes *)",
       "bo X1:ABC-A DOL PLC2.X1ABC_A" + kDefault + "\n", ""},
      {"after END_VAR writes the last record again", a + "END_VAR (*& _DEFOPC:PLC1 *)",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\nbo X1:ABC-A DOL PLC1.X1ABC_A" + kDefault +
           "\n",
       ""},
      {"quotes end a server name", a + "(*& _DEFOPC:\"my \\\"srv\" *)",
       "bo X1:ABC-A DOL my \\.X1ABC_A" + kDefault + "\n", ""},
      {"a server name of two words outlasts the next quoted value",
       a + "(*& _DEFOPC:\"PLC one\" DESC:\"Main pump\" *)",
       "bo X1:ABC-A DOL PLC one.X1ABC_A" + kDefault + " DESC=Main pump\n", ""},
  });
}

// Every byte a value can hold reaches the database so that the loader reads
// it back: the checker accepts the block (no raw control byte, no needless
// escape) and gives back the very bytes.
TEST(Scanner, AliasesAndInfoTags) {
  const std::string a = "X1ABC_A : BOOL;" + kOpc + " ";
  const std::string b = "X1ABC_B : BOOL;" + kOpc + " ";
  // Without a line end, so that a row can add fields, aliases and tags in the order the summary
  // prints them; a row closes each record with its own line feed.
  const std::string a_record = "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault;
  const std::string b_record = "bo X1:ABC-B DOL opc.X1ABC_B" + kDefault;
  // An alias takes up a name just as a record does: it may not repeat an earlier alias, an earlier
  // record or the name of its own record, and later records are held against it too. A refused
  // alias or tag leaves the record itself standing. Default tags go into records prepared after
  // the setting, ahead of the record's own tags; an own tag of the same name replaces the
  // default's value where it stands.
  run_cases({
      {"aliases in the order given, after the fields, any letter case",
       a + "(*& ALIAS:X1:OLD-A DESC:d alias:\"$(P)ABC-A\" Alias:X1:OLD-A2 *)",
       a_record + " DESC=d alias=X1:OLD-A alias=$(P)ABC-A alias=X1:OLD-A2\n", ""},
      {"info tags: the first word names it, the rest after the blanks is the value",
       a + "(*& INFO:\"autosaveFields  DESC HIGH\" info:Q:group INFO:\"archive \" *)",
       a_record + " info:autosaveFields=DESC HIGH info:Q:group= info:archive=\n", ""},
      {"info tags after the aliases, whatever the order of the pairs",
       a + "(*& INFO:\"k v\" ALIAS:X1:OLD-A *)", a_record + " alias=X1:OLD-A info:k=v\n", ""},
      {"the same info tag twice: the later stands in the place of the first",
       a + "(*& INFO:\"k 1\" INFO:\"m 2\" INFO:\"k 3\" *)", a_record + " info:k=3 info:m=2\n",
       "WARNING: Info tag k given twice for X1ABC_A: the later value stands.\n"},
      {"names are compared with their letter case", a + "(*& INFO:\"k 1\" INFO:\"K 2\" *)",
       a_record + " info:k=1 info:K=2\n", ""},
      {"a refused info tag name", a + "(*& INFO:\"a/b 1\" INFO:\"ok 2\" INFO:\"\" *)",
       a_record + " info:ok=2\n",
       "ERROR: Info tag name a/b for X1ABC_A is not allowed: only letters, digits and _ : - . may "
       "form it.\n"
       "ERROR: Info tag without a name for X1ABC_A.\n"},
      {"each record its own", a + "(*& ALIAS:X1:OLD-A INFO:\"k 1\" *) " + b,
       a_record + " alias=X1:OLD-A info:k=1\n" + b_record + "\n", ""},
      {"a suppressed record takes its aliases with it", a + "(*& ALIAS:X1:OLD-A **) " + b,
       b_record + "\n", ""},
      {"no record yet: dropped without a word", "(*& ALIAS:X1:OLD-A INFO:\"a/b 1\" **) " + b,
       b_record + "\n", ""},
      {"defaults for the records prepared afterwards",
       a + "(*& _DEFINFO:\"archive Monitor 1\" *) " + b + "(*& DESC:d *)",
       a_record + "\n" + b_record + " DESC=d info:archive=Monitor 1\n", ""},
      {"an own tag overrides a default in its place, without a warning",
       "(*& _DEFINFO:\"k 1\" _DEFINFO:\"m 2\" **) " + a + "(*& INFO:\"n 3\" INFO:\"m 4\" *)",
       a_record + " info:k=1 info:m=4 info:n=3\n", ""},
      {"a default set again keeps its place; one without a value is removed",
       "(*& _DEFINFO:\"k 1\" _DEFINFO:\"m 2\" _definfo:\"k 3\" **) " + a +
           "(*& *) (*& _DEFINFO:m **) " + b,
       a_record + " info:k=3 info:m=2\n" + b_record + " info:k=3\n", ""},
      {"a refused default", "(*& _DEFINFO:\"a,b 1\" _DEFINFO:\"\" **) " + a, a_record + "\n",
       "ERROR: Info tag name a,b for _DEFINFO is not allowed: only letters, digits and _ : - . "
       "may form it.\n"
       "ERROR: Info tag without a name for _DEFINFO.\n"},
      {"a refused alias leaves the record and its other aliases",
       a + "(*& ALIAS:\"X1:OLD A\" ALIAS:X1:OLD-A ALIAS:X1:OLD-A ALIAS:X1:ABC-A *) " + b +
           "(*& ALIAS:X1:OLD-A *)",
       a_record + " alias=X1:OLD-A\n" + b_record + "\n",
       "ERROR: Character ' ' is not allowed in alias X1:OLD A of EPICS record X1:ABC-A.\n"
       "ERROR: Alias X1:OLD-A of EPICS record X1:ABC-A is already used by a bo record.\n"
       "ERROR: Alias X1:ABC-A of EPICS record X1:ABC-A is already used by a bo record.\n"
       "ERROR: Alias X1:OLD-A of EPICS record X1:ABC-B is already used by a bo record.\n"},
      {"a record named like an earlier alias is judged as if by an earlier record",
       a + "(*& ALIAS:X1:OLD-A *) X1ABC_C : REAL;" + kOpc + " (*& NAME:X1:OLD-A *)",
       a_record + " alias=X1:OLD-A\n",
       "ERROR: EPICS channel name X1:OLD-A is already used by a bo record.\n"
       "ERROR: Unable to write EPICS dB record for (X1ABC_C).\n"},
  });
}

// Aliases, info tags and default tags are each limited on their own. All three are filled in one
// comment, so that a limit shared between them would show as an early error.
TEST(Scanner, AliasesAndInfoTagsAreLimitedTo100) {
  std::string pairs;
  std::string aliases;
  std::string tags;
  // Runs one step past the limit: number 100 is the 101st of its kind, and it must be refused for
  // all three.
  for (int i = 0; i < 101; ++i) {
    const std::string n = std::to_string(i);
    // The default tags have names of their own, d and not t, so that one appearing in this first
    // record would be noticed: a default set in a comment is not for the comment's own record.
    pairs += " ALIAS:X1:OLD-" + n + " INFO:\"t" + n + " v\" _DEFINFO:\"d" + n + " w\"";
    // The expected text stops after the hundredth entry, number 99, while the input goes on. The
    // entries taken before the limit must stay, in their order.
    if (i < 100) aliases += " alias=X1:OLD-" + n;
    if (i < 100) tags += " info:t" + n + "=v";
  }
  // The second declaration has no record attribute comment, so whatever tags its record shows come
  // from the defaults.
  ScanResult r = scan("X1ABC_A : BOOL;" + kOpc + " (*&" + pairs + " *) X1ABC_B : BOOL;" + kOpc);
  // Compares the first record alone, up to its line end; the long line of the second is looked at
  // separately further down.
  EXPECT_EQ(r.records.substr(0, r.records.find('\n')),
            "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + aliases + tags);
  // One error for each kind, in the order the pairs stand in the comment. A value is quoted in the
  // message without its quotation marks, hence "INFO:t100 v".
  EXPECT_EQ(r.messages,
            "ERROR: Unable to add ALIAS:X1:OLD-100 for X1ABC_A.\n"
            "ERROR: Unable to add INFO:t100 v for X1ABC_A.\n"
            "ERROR: Unable to add _DEFINFO:d100 w: 100 default info tags are set already.\n");
  // The next record has the 100 defaults, d0 to d99.
  EXPECT_NE(r.records.find(" info:d99=w\n"), std::string::npos);
}

TEST(Scanner, EveryByteOfAValueIsWrittenSoItReadsBack) {
  std::string bytes;  // all but the zero byte and those that end an unquoted value
  // The counter is an int, as a byte-sized one could not reach 256 and the loop would not end.
  for (int c = 1; c < 256; ++c) {
    // Eight bytes are left out: the four that separate tokens, the quote, the star, and ':' and
    // ';'. The brackets stay in, since a ')' without a star before it ends nothing in a record
    // attribute comment.
    if (std::string(" \t\n\r\"*:;").find(static_cast<char>(c)) == std::string::npos) {
      bytes += static_cast<char>(c);
    }
  }
  // 255 bytes less the 8 left out. This proves that the filter removed what was meant before the
  // result is relied on.
  ASSERT_EQ(bytes.size(), 247u);
  // A value holds 100 characters at most, so the bytes are spread over three fields: 100, 100 and
  // the last 47. In one field the rest would be cut off and go untested.
  const std::string a = bytes.substr(0, 100), b = bytes.substr(100, 100), c = bytes.substr(200);
  // The quote and the star, which would end an unquoted value, are covered by the OPC value
  // instead, where both are plain text. The fields used are ones a bo record takes without a
  // warning, so the messages stay empty.
  run_cases({{"every byte",
              "X1ABC_P : BOOL; (*~ (OPC:1:p) (OPC_PROP[0106]:say \"*\" now:t) *) (*& ZRST:" + a +
                  " ONST:" + b + " TWST:" + c + " *)",
              "bo X1:ABC-P DOL opc.X1ABC_P" + kDefault + " ONAM=say \"*\" now ZRST=" + a +
                  " ONST=" + b + " TWST=" + c + "\n",
              ""}});
}

// ---- Every stop byte at every offset ----
//
// The readers find the end of a command, a value, a name or a token in
// blocks of bytes; these tables put each byte that ends one at every offset
// from 0 to 40 of it (and every delimiter at every offset of the text), so
// that each stop falls in a block and in the tail, and hold the result to
// what the grammar says of the same text read byte by byte.

// k bytes cycling through `alphabet`.
std::string filler(size_t k, const std::string& alphabet) {
  // With k = 0 the result is empty, which gives the case of a stop at the very start. The alphabet
  // must not be empty, as the index is taken modulo its size.
  std::string s;
  for (size_t i = 0; i < k; ++i) s += alphabet[i % alphabet.size()];
  return s;
}

// Raises the 26 ASCII letters alone, whatever the locale, by taking off the 32 that separates the
// two cases. Digits, signs and bytes above 127 stay. It is needed for expected texts, as commands
// and field names are reported and written in upper case.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

const std::string kFar(40, 'r');  // puts the token's end far behind a stop

// Different server names prove where the comment ended. NEXT appears only if the "(*&" behind the
// proper close was read as a new comment; LEAK does the same for a close right behind the value.
// Had the reader run past a stop, the new comment would have been taken as value text and its
// setting would not show.
TEST(Scanner, OpcValueStopsAtEveryOffset) {
  // A bo has both ONAM and ZNAM.
  const std::string decl = "X1ABC_V : BOOL; (*~ ";
  const std::string next = " (*&_DEFOPC:NEXT*)";  // the record written when the comment closes
  const std::string rec = "bo X1:ABC-V DOL NEXT.X1ABC_V" + kDefault;
  // No ONAM here: the comment closes before the group's second colon, so the value read so far
  // must be dropped and not applied.
  const std::string leak = "bo X1:ABC-V DOL LEAK.X1ABC_V" + kDefault + "\n";
  // A complete second group. After a ')' that closes the first group too early, ZNAM=z shows that
  // reading went on at the right place, and the absence of ONAM shows that the first group set
  // nothing.
  const std::string zero = " (OPC_PROP[0107]:z:t) *)" + next;
  std::vector<Case> cases;
  for (size_t k = 0; k <= 40; ++k) {
    // The alphabet has 42 different characters, more than the largest k, so none repeats within a
    // value. A lost, doubled or shifted byte therefore always changes the result.
    const std::string v = filler(k, "abcdefghijklmnopqrstuvwxyz0123456789.,_-+#");
    // Pieces of a value are joined by one blank, but the first piece has none before it. At k = 0
    // the value starts with the next word, so no blank may be expected.
    const std::string joined = k > 0 ? v + " " : "";
    // The second form puts blanks around the colon, so that the value starts a new token and does
    // not begin in the middle of one.
    for (const std::string open : {"(OPC_PROP[0106]:", "(OPC_PROP[0106] : "}) {
      const std::string g = decl + open + v;
      // With no tail the stop lies close to the end of its token, where the bytes may be taken one
      // by one; with the 40 characters of kFar there is room for a whole block behind it.
      for (const std::string& tail : {std::string(), kFar}) {
        cases.push_back({"':'", g + ":t" + tail + ") *)" + next, rec + " ONAM=" + v + "\n", ""});
        cases.push_back({"')'", g + ")" + tail + zero, rec + " ZNAM=z\n", ""});
        // The star must be looked at together with what follows: before an x it is text and the
        // value goes on, before a ')' it closes the comment.
        cases.push_back({"lone '*'", g + "*x" + tail + ":t) *)" + next,
                         rec + " ONAM=" + v + "*x" + tail + "\n", ""});
        cases.push_back({"token end", g + " w" + tail + ":t) *)" + next,
                         rec + " ONAM=" + joined + "w" + tail + "\n", ""});
      }
      cases.push_back({"'*)'", g + "*)(*&_DEFOPC:LEAK*)", leak, ""});
      cases.push_back({"'*)', token end", g + "*) (*&_DEFOPC:LEAK*)", leak, ""});
      cases.push_back({"'**)'", g + "**)(*&_DEFOPC:LEAK*)", leak, ""});
      // A comment that the text never closes publishes nothing. The second row ends on a star,
      // where a look at the following character would meet the end of the text.
      cases.push_back({"text end", g, "", ""});
      cases.push_back({"text end after '*'", g + "*", "", ""});
    }
  }
  run_cases(cases);
}

// The same method as for values, with the unknown-command warning as the witness: it quotes the
// command, so it shows exactly which bytes were read as one.
TEST(Scanner, OpcCommandStopsAtEveryOffset) {
  const std::string decl = "X1ABC_V : BOOL; (*~ ";
  const std::string next = " (*&_DEFOPC:NEXT*)";
  const std::string rec = "bo X1:ABC-V DOL NEXT.X1ABC_V" + kDefault + "\n";
  // Expects the command already in upper case, as the message gives it. An empty command is
  // reported too, which leaves two blanks in a row in the text.
  auto unknown = [](const std::string& command) {
    return "WARNING: Unrecognized OPC command " + command + " for X1ABC_V.\n";
  };
  std::vector<Case> cases;
  for (size_t k = 0; k <= 40; ++k) {
    const std::string c = filler(k, "qwertyuiopasdfghjklzxcvbnm");
    for (const std::string open : {"(", "( "}) {
      const std::string g = decl + open + c;
      for (const std::string& tail : {std::string("5"), kFar}) {
        cases.push_back({"':'", g + ":" + tail + ":t) *)" + next, rec, unknown(upper(c))});
        // The parts of a command are joined with nothing between them, unlike those of a value:
        // "qwe 5" is reported as QWE5.
        cases.push_back(
            {"token end", g + " " + tail + ":5:t) *)" + next, rec, unknown(upper(c + tail))});
        // A ')' before the first colon ends the group without a warning, as the command was never
        // applied. The expected line is reopened by taking off its line feed, to add the field the
        // second group sets.
        cases.push_back({"')'", g + ")" + tail + " (OPC_PROP[0107]:z:t) *)" + next,
                         rec.substr(0, rec.size() - 1) + " ZNAM=z\n", ""});
      }
      cases.push_back({"'*)'", g + "*)(*&_DEFOPC:LEAK*)",
                       "bo X1:ABC-V DOL LEAK.X1ABC_V" + kDefault + "\n", ""});
      cases.push_back({"text end", g, "", ""});
    }
  }
  run_cases(cases);
}

// Covers the three things a record attribute comment is read for: a name, an unquoted value and a
// quoted value. They end at different bytes, so each has its own block of rows, and each is tried
// glued to what stands before it and in a token of its own.
TEST(Scanner, RecordCommentStopsAtEveryOffset) {
  const std::string pump = "X1ABC_P : BOOL;" + kOpc + " ";
  const std::string rec = "bo X1:ABC-P DOL opc.X1ABC_P" + kDefault;
  const std::string two = " (*& DESC:two *)";  // a second record, once the first comment closed
  // What the second comment alone gives. Rows that close with "*)" expect the first record and
  // then this one; rows that close with "**)" expect this one only, which also shows that the
  // doubled star was read as part of the close.
  const std::string rec_two = rec + " DESC=two\n";
  std::vector<Case> cases;
  for (size_t k = 0; k <= 40; ++k) {
    // A name: no pair without one.
    const std::string n = filler(k, "qwertyuiopasdfghjklzxcvbnm0123456789_");
    const std::string field = upper(n);
    // The made-up names are no usual fields, so each pair is added with one warning. With k = 0
    // there is no name, hence no pair and no warning, whatever value follows the colon.
    const std::string unusual =
        k > 0 ? "WARNING: Unusual EPICS database field " + field + ".\n" : "";
    for (const std::string open : {"(*&", "(*& "}) {
      const std::string c = pump + open + n;
      for (const std::string& value : {std::string("val"), kFar}) {
        const std::string pair = k > 0 ? " " + field + "=" + value : "";
        cases.push_back({"name, ':'", c + ":" + value + " *)", rec + pair + "\n", unusual});
        cases.push_back(
            {"name, ':' glued to the close", c + ":" + value + "*)", rec + pair + "\n", unusual});
        cases.push_back({"name, token end", c + " :" + value + " *)", rec + pair + "\n", unusual});
      }
      // A name that meets the close before a colon is dropped silently, and the record is written
      // without it.
      cases.push_back({"name, '*)'", c + "*)" + two, rec + "\n" + rec_two, ""});
      cases.push_back({"name, '**)'", c + "**)" + two, rec_two, ""});
      cases.push_back({"name, text end", c, "", ""});
    }

    // An unquoted value.
    const std::string u = filler(k, "abcdefghijklmnopqrstuvwxyz0123456789.,_-+#");
    for (const std::string open : {"(*& ZRST:", "(*& ZRST : "}) {
      const std::string c = pump + open + u;
      // A value cut off by the token's end or by the close counts only if it has characters: at k
      // = 0 there is no pair and the field is left out, unlike an empty pair of quotes.
      const std::string zrst = k > 0 ? " ZRST=" + u : "";
      cases.push_back({"value, token end", c + " *)", rec + zrst + "\n", ""});
      // A quote ends an unquoted value, and the next name may start right behind it. At k = 0 the
      // quote is the first character and opens a quoted value instead; that value is not closed
      // before the "*)", so it is dropped together with the EGU inside it.
      cases.push_back(
          {"value, '\"'", c + "\"EGU:q *)", rec + (k > 0 ? zrst + " EGU=q" : "") + "\n", ""});
      // A lone star ends the value and is passed over with the x behind it. Here the field is
      // written even at k = 0, as an empty value.
      cases.push_back({"value, lone '*'", c + "*x EGU:q *)", rec + " ZRST=" + u + " EGU=q\n", ""});
      cases.push_back({"value, '*)'", c + "*)" + two, rec + zrst + "\n" + rec_two, ""});
      cases.push_back({"value, '**)'", c + "**)" + two, rec_two, ""});
      cases.push_back({"value, text end", c, "", ""});
    }

    // A quoted value.
    const std::string q = filler(k, "abc:d;ef0123456789.,_-+#");
    for (const std::string open : {"(*& ZRST:\"", "(*& ZRST : \""}) {
      const std::string c = pump + open + q;
      // Inside quotes ':' and ';' are plain characters, so the filler includes both. At k = 0 this
      // is an empty pair of quotes, which sets the field to nothing and still writes it.
      cases.push_back({"quoted, closing quote", c + "\" *)", rec + " ZRST=" + q + "\n", ""});
      cases.push_back(
          {"quoted, closing quote glued to the close", c + "\"*)", rec + " ZRST=" + q + "\n", ""});
      cases.push_back({"quoted, token end", c + " w" + kFar + "\" *)",
                       rec + " ZRST=" + (k > 0 ? q + " " : "") + "w" + kFar + "\n", ""});
      // A quote that stays open gives no value at all, not the part read so far, and it does not
      // reach beyond the close: the second comment is read as usual.
      cases.push_back({"quoted, never closed", c + " *)" + two, rec + "\n" + rec_two, ""});
      cases.push_back(
          {"quoted, never closed, glued close", c + "*)" + two, rec + "\n" + rec_two, ""});
      cases.push_back({"quoted, text end", c, "", ""});
    }
  }
  run_cases(cases);
}

// Each delimiter, alone and in runs, between every two tokens of a
// declaration, with the text before it of every length from 0 to 130 (two
// 64-byte words and more), and the text's end right behind the last token.
TEST(Scanner, TokensEndAtEveryDelimiterAndOffset) {
  // The record is the same for all rows, as neither the kind of delimiter nor the position in the
  // text may matter. With 6 delimiters and 131 lengths this makes 786 texts.
  std::vector<Case> cases;
  for (const std::string d : {" ", "\t", "\r", "\n", "\r\n", " \t\n "}) {
    const std::string tokens[] = {"X1ABC_A", ":", "BOOL;", "(*~", "(OPC",
                                  ":",       "1", ":",     "x)",  "*)"};
    std::string decl;
    // The delimiter goes in front of a token, so that none follows the last one: the final "*)"
    // touches the end of the text, and the record is written there.
    for (const std::string& t : tokens) decl += d + t;
    for (size_t m = 0; m <= 130; ++m) {
      // The run of Zs is one extra word before the declaration. It does not disturb the name,
      // which is the piece right before the ':', and it moves each delimiter across the 64-byte
      // boundaries. At length 0 the text starts with the delimiter itself.
      cases.push_back({"delimiter", std::string(m, 'Z') + decl,
                       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""});
    }
  }
  run_cases(cases);
}

// TwinCAT 3 text outside comments (line comments, pragmas, string
// literals) stands for white space: put in place of the blank between any
// two tokens of a published declaration, each leaves its one record as it
// was, and makes no message.
TEST(Scanner, TwinCat3TextIsWhiteSpaceBetweenAnyTwoTokens) {
  // Each construct holds what would change the record if it were read as code: a ':' or ';', an
  // opening comment, or a brace or quote that looks like the end. Those that are never closed
  // carry a line feed, because that is where they stop; without it they would take the rest of the
  // declaration with them.
  const std::string constructs[] = {
      "// a: b; (*~ (OPC : 1 : x) *) (*& DESC:d *)\n",
      "{attribute 'TcLinkTo' := 'TIID^Device 1 (EtherCAT)^Term 2 (EL1008)^Channel 1^Input'}",
      "{attribute 'pytmc' := '\n pv: X:Y\n io: i }\n'}",
      "{attribute 'a' := 'don''t; $'}'}",
      "{attribute \"x\" := \"a}\nb$\"}\"}",
      "{attribute 'linkalways'\n",
      "'a;b (*~ x *) $' c:='",
      "\"w;(*& DESC:d *)$\"\"",
      "'unclosed ; : (*~\n",
  };
  // The comments stand whole, as the constructs mean nothing inside them. DESC:kept differs from
  // the DESC:d within some constructs, so a comment that was wrongly read there shows in the
  // result.
  const std::string tokens[] = {"X1ABC_A",          ":",      "BOOL", ";", "(*~ (OPC:1:x) *)",
                                "(*& DESC:kept *)", "END_VAR"};
  std::vector<Case> cases;
  for (const std::string& c : constructs) {
    // Starts at 1, since the construct goes in front of the token with this index. Nine constructs
    // in six gaps give 54 texts, one construct in each.
    for (size_t at = 1; at < std::size(tokens); ++at) {
      std::string text;
      for (size_t i = 0; i < std::size(tokens); ++i) {
        // The gap at the chosen place keeps its blanks around the construct, so these rows test
        // that it is passed over, not how it is cut from a neighbour.
        text += i == 0 ? "" : i == at ? " " + c + " " : " ";
        text += tokens[i];
      }
      // The description points into the array of constructs, which outlives the call to run_cases.
      // The type is still BOOL with a construct before the ';': hidden text leaves the type text
      // alone, while a plain comment in the same place turns the record into ao.
      cases.push_back(
          {c.c_str(), text, "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + " DESC=kept\n", ""});
    }
  }
  run_cases(cases);
}

// The ends of the hidden constructs, where an error would either swallow a declaration or bring
// one to light that was meant to be hidden. The rows therefore place a second variable, often
// X1ABC_X, inside the text that must not be read.
TEST(Scanner, TwinCat3Text) {
  // Both expected records end with their line feed, unlike those of other tests, so a row that
  // hides everything else can use them as they are and a row with two records can simply add them.
  const std::string a = "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n";
  const std::string b = "bo X1:ABC-B DOL opc.X1ABC_B" + kDefault + "\n";
  run_cases({
      {"a record attribute comment after a line comment belongs to the variable",
       "X1ABC_A : BOOL;" + kOpc + " // note\n(*& DESC:d *)",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + " DESC=d\n", ""},
      {"an OPC comment after a literal still adds to the pending record",
       "X1ABC_A : REAL;" + kOpc + " 'x' (*~ (OPC_PROP[0100] : mbar : u) *)",
       "ao X1:ABC-A DOL opc.X1ABC_A" + kDefault + " EGU=mbar\n", ""},
      {"the colon in a line comment names nothing",
       "X1ABC_X : BOOL; // pump A: run\nX1ABC_B : BOOL;" + kOpc, b, ""},
      {"an OPC comment in a line comment publishes nothing",
       "X1ABC_A : BOOL; // (*~ (OPC:1:x) *)\nX1ABC_B : BOOL;" + kOpc, b, ""},
      {"a line comment ends at its line feed", "X1ABC_A : BOOL;//x\n" + kOpc, a, ""},
      {"a line comment glued to a type", "X1ABC_A : BOOL//x: y\n;" + kOpc, a, ""},
      {"one slash is no line comment, nor does it cut", "X1ABC_A/B : INT := 10/2;" + kOpc, "",
       "WARNING: Illegale character in EPICS channel name X1ABC_A/B.\n"
       "ERROR: Unable to write EPICS dB record for (X1ABC_A/B).\n"},
      {"the semicolon in a literal ends nothing", "X1ABC_A : STRING := 'a;b';" + kOpc,
       "stringout X1:ABC-A DOL opc.X1ABC_A" + kDefault + "\n", ""},
      {"a literal glued inside a piece", "X1ABC_A : ARRAY[1..2] OF BOOL := ['a;b','c'];" + kOpc,
       "bo X1:ABC-A:1 DOL opc.X1ABC_A[1]" + kDefault + "\nbo X1:ABC-A:2 DOL opc.X1ABC_A[2]" +
           kDefault + "\n",
       ""},
      {"$' and $\" hide the quote", "X1ABC_A : BOOL := '$';' \"$\";\";" + kOpc, a, ""},
      {"$$ escapes the dollar, not the quote", "X1ABC_A : BOOL := '$$';" + kOpc, a, ""},
      {"a literal unclosed ends at its line end", "X1ABC_A : BOOL := 'a ; (*~ x *)\n;" + kOpc, a,
       ""},
      {"$ before a line feed escapes nothing", "X1ABC_A : BOOL := 'a$\n;" + kOpc, a, ""},
      {"(* in a literal opens no comment", "X1ABC_A : BOOL := '(*';" + kOpc, a, ""},
      {"a pragma runs over lines inside its quotes",
       "{attribute 'x' := '\nX1ABC_X : BOOL;" + kOpc + "\n'}\nX1ABC_A : BOOL;" + kOpc, a, ""},
      {"a pragma without } ends at its line end", "{attribute 'linkalways'\nX1ABC_A : BOOL;" + kOpc,
       a, ""},
      {"a quote never closed ends the pragma at the end of the quote's line",
       "{attribute 'a' := 'b}\nX1ABC_A : BOOL;" + kOpc, a, ""},
      {"a quote never closed, opened on a later line of the pragma",
       "{attribute 'a' := '\n' \"b}\nX1ABC_A : BOOL;" + kOpc, a, ""},
      {"a quote closed later in the text hides everything up to it",
       "{attribute 'a\nX1ABC_X : BOOL;" + kOpc + "\n'}X1ABC_A : BOOL;" + kOpc, a, ""},
      {"a double quote after a single one never closed is looked for on its own",
       "{a 'x\nX1ABC_A : BOOL;" + kOpc + "\n{b \"\nX1ABC_X : BOOL;" + kOpc + "\n\"}", a, ""},
      {"two pragmas with quotes never closed (the second after a $ outside quotes)",
       "{a 'x\nX1ABC_A : BOOL;" + kOpc + "\n{b $'y\nX1ABC_B : BOOL;" + kOpc, a + b, ""},
      {"inside comments nothing changes",
       "X1ABC_A : BOOL; (*~ (OPC:1:x) 'a // { *) "
       "(*& DESC:\"b // 'c' {d}\" *)",
       "bo X1:ABC-A DOL opc.X1ABC_A" + kDefault + " DESC=b // 'c' {d}\n", ""},
      {"a UTF-8 byte order mark at the start", "\xEF\xBB\xBFX1ABC_A : BOOL;" + kOpc, a, ""},
      {"a byte order mark alone", "\xEF\xBB\xBF", "", ""},
      {"a byte order mark later is text",
       "X1ABC_A : BOOL;" + kOpc + "\n\xEF\xBB\xBFX1ABC_B : BOOL;" + kOpc,
       a + "bo \xEF\xBB:\xBFX1ABC_B DOL opc.\xEF\xBB\xBFX1ABC_B" + kDefault + "\n",
       prefix_warning("\xEF\xBB\xBFX1ABC_B")},
  });
}

}  // namespace
}  // namespace gvl2db
