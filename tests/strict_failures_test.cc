// Every message that fails a --strict run, each alone: the run ends with
// status 2, keeps no database, and its closing line counts that one message
// where it belongs (records refused, or check warnings). A message that
// lost its count, or counted in the wrong place, fails its own case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_command.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

// A record every input also holds, so that a run that writes none warns
// only where a case asks for it.
const std::string kGood = "    K1VAC_Good : BOOL; (*~ (OPC : 1 : x) *)\n";

// Wraps declaration lines in a variable list that also holds kGood. Each line in `lines` must end
// with its own line feed, or END_VAR would land on the same line as the last declaration. An empty
// `lines` gives a list with kGood alone, which the cases use when their faulty text stands before
// VAR_GLOBAL or after END_VAR.
std::string declarations(const std::string& lines) {
  return "VAR_GLOBAL\n" + kGood + lines + "END_VAR\n";
}

// `n` pairs "BEFOREi AFTER ".
std::string many(const std::string& before, int n, const std::string& after = "") {
  std::string s;
  // Numbers run from 0 to n - 1, so 101 pairs end in 100: the first hundred aliases fill the room
  // and K1:VAC-A100 is the one refused. The number also keeps the names distinct, so that a case
  // meets the limit on the count and not a clash of names. Each pair leaves a space behind it,
  // which lets the caller put the next word or the comment's end straight after.
  for (int i = 0; i < n; ++i) s += before + std::to_string(i) + after + " ";
  return s;
}

// Cut-down record definitions: a bo record of the OPC device support alone.
const std::string kSiteDbd =
    "menu(menuScan) {\n"
    "  choice(menuScanPassive, \"Passive\")\n"
    "  choice(menuScanI_O_Intr, \"I/O Intr\")\n"
    "}\n"
    "menu(menuPini) { choice(menuPiniNO, \"NO\") choice(menuPiniYES, \"YES\") }\n"
    "recordtype(bo) {\n"
    "  field(NAME, DBF_STRING) { size(61) }\n"
    "  field(SCAN, DBF_MENU) { menu(menuScan) }\n"
    "  field(PINI, DBF_MENU) { menu(menuPini) }\n"
    "  field(TSE, DBF_SHORT) { prompt(\"Time Stamp Event\") }\n"
    "  field(DTYP, DBF_DEVICE) { prompt(\"Device Type\") }\n"
    "  field(OUT, DBF_OUTLINK) { prompt(\"Output Specification\") }\n"
    "}\n"
    "device(bo, INST_IO, devBoOpc, \"opc\")\n";

// A list defining the enumeration `type` ("E_X : (...)") and publishing one
// variable of it, K1VAC_E.
std::string enumeration(const std::string& type) {
  // The caller's text may carry a base type after the bracket, as the semicolon is added here:
  // "E_X : (A := -2147483649) LINT" becomes "TYPE E_X : (A := -2147483649) LINT; END_TYPE". The
  // type must be called E_X, since the variable below is declared with that name. The variable is
  // published because many of the expected messages name the record's variable K1VAC_E as well as
  // the enumeration.
  return "TYPE " + type + "; END_TYPE\n" +
         declarations("    K1VAC_E : E_X; (*~ (OPC : 1 : x) *)\n");
}

// One row of the table: an input, how to run it, and what the run must say. Rows are filled by
// position and leave out trailing members that keep their defaults, so a row that sets site_dbd
// has to spell out args and file too. A new member belongs at the end, with a default, or the
// existing rows would shift.
struct StrictCase {
  // Streamed after each expectation. As a single TEST walks the whole table, this label is what
  // tells which row failed.
  const char* what;
  std::string input;
  // Includes the severity prefix and the closing line feed. The line feed pins the end of the
  // message: the row for ZZZZZZ would fail if a "did you mean" hint followed its "(1).".
  std::string line;  // the counted message, whole
  // Expected number after "records refused" for the whole run. It also counts refused aliases and
  // info tags, whose record is still written. The prefix of the message does not decide the
  // heading: the illegal character in K1VAC_Dot.Name is a WARNING counted here, while the
  // enumeration value "A + 1" is an ERROR counted as a check warning.
  int refused;
  // Expected number after "check warnings" for the whole run, so it includes warnings that `line`
  // does not quote. The row with two enumeration names equal when cut expects 2: its second name
  // has 26 characters, so it is cut to 25, and the cut name then equals the first.
  int check_warnings;
  // Placed in the shell command unquoted, so that it splits into separate options. The default has
  // --out-links because a run with --strict alone warns of the device address in DOL even for
  // kGood, which would add to the count of other rows.
  const char* args = "--strict --out-links";
  // Messages quote this name, so it must agree with the one in `line`. It goes into the shell
  // command unquoted and must hold no spaces or shell characters.
  const char* file = "in.gvl";  // the input's name
  // These definitions know only the bo record type. kGood is a BOOL written as bo and so passes,
  // while a REAL, written as ao, gives the one warning that its record type is not defined.
  bool site_dbd = false;        // --dbd site.dbd (kSiteDbd)
};

// The counts cover everything a run says, so an input must not set off a second counted message
// unless its row expects it. Several inputs pass a limit by just one: "K1:VAC-" and 54 letters
// make 61 characters against 60, the ASG text has 29 against 28, and "twenty-six characters long"
// has 26 against 25. The rows call declarations() while the program starts up, before main, so
// kGood must stay defined above this table in the same file.
const StrictCase kCases[] = {
    // Refused records.
    {"empty channel name", declarations("    Pump : BOOL; (*~ (OPC : 1 : x) *)\n"),
     "ERROR: EPICS channel name of Pump is empty.\n", 1, 0},
    {"working name character", declarations("    K1VAC_Dot.Name : BOOL; (*~ (OPC : 1 : x) *)\n"),
     "WARNING: Illegale character in EPICS channel name K1VAC_Dot.Name.\n", 1, 0},
    {"channel name character",
     declarations("    K1VAC_Q : BOOL; (*~ (OPC : 1 : x) *) (*& NAME:K1:VAC-A'B *)\n"),
     "ERROR: Character ''' is not allowed in EPICS channel name K1:VAC-A'B.\n", 1, 0},
    {"channel name too long",
     declarations("    K1VAC_L : BOOL; (*~ (OPC : 1 : x) *) (*& NAME:K1:VAC-" +
                  std::string(54, 'L') + " *)\n"),
     "ERROR: EPICS channel name K1:VAC-" + std::string(54, 'L') +
         " is longer than 60 characters.\n",
     1, 0},
    // The record definitions judge the lengths of a --strict run: a text
    // longer than its field is cut to it, and the record is written (the
    // 28 characters of a variable name, of a DESC, do not count there).
    {"description cut",
     declarations("    K1VAC_T : BOOL; (*~ (OPC : 1 : x) (OPC_PROP[0101] : "
                  "more than forty characters, so cut to forty! : d) *)\n"),
     "WARNING: EPICS field DESC of K1:VAC-T cut to 40 characters (more than forty characters, so "
     "cut to forty!).\n",
     0, 1},
    {"unit cut",
     declarations("    K1VAC_U : REAL; (*~ (OPC : 1 : x) *) (*& EGU:\"a unit far too long\" *)\n"),
     "WARNING: EPICS field EGU of K1:VAC-U cut to 15 characters (a unit far too long).\n", 0, 1},
    {"state name cut",
     declarations("    K1VAC_S : BOOL; (*~ (OPC : 1 : x) (OPC_PROP[0106] : "
                  "twenty-six characters long : one) *)\n"),
     "WARNING: EPICS field ONAM of K1:VAC-S cut to 25 characters (twenty-six characters long).\n",
     0, 1},
    {"field of a property the record type lacks",
     declarations("    K1VAC_P : BOOL; (*~ (OPC : 1 : x) (OPC_PROP[0100] : mA : unit) *)\n"),
     "WARNING: OPC property OPC_PROP[0100] of K1VAC_P sets EGU, which record type bo does not "
     "have; left out.\n",
     0, 1},
    {"record type", declarations("    K1VAC_K : REAL; (*~ (OPC : 1 : x) *) (*& TYPE:calc *)\n"),
     "ERROR: Unknown or unsupported EPICS record type calc in K1:VAC-K.\n", 1, 0},
    {"DTYP", declarations("    K1VAC_D : REAL; (*~ (OPC : 1 : x) *) (*& DTYP:soft *)\n"),
     "ERROR: Unknown opc access type (DTYP) soft in K1:VAC-D.\n", 1, 0},
    {"name used by another type", declarations("    K1VAC_Good : INT; (*~ (OPC : 1 : x) *)\n"),
     "ERROR: EPICS channel name K1:VAC-GOOD is already used by a bo record.\n", 1, 0},
    // Refused aliases and info tags: the record is written without them.
    {"empty alias", declarations("    K1VAC_A : BOOL; (*~ (OPC : 1 : x) *) (*& ALIAS:\"\" *)\n"),
     "ERROR: Alias of EPICS record K1:VAC-A is empty.\n", 1, 0},
    {"alias character",
     declarations("    K1VAC_A : BOOL; (*~ (OPC : 1 : x) *) (*& ALIAS:K1:VAC.A *)\n"),
     "ERROR: Character '.' is not allowed in alias K1:VAC.A of EPICS record K1:VAC-A.\n", 1, 0},
    {"alias too long",
     declarations("    K1VAC_A : BOOL; (*~ (OPC : 1 : x) *) (*& ALIAS:K1:VAC-" +
                  std::string(54, 'L') + " *)\n"),
     "ERROR: Alias K1:VAC-" + std::string(54, 'L') +
         " of EPICS record K1:VAC-A is longer than 60 characters.\n",
     1, 0},
    {"alias used",
     declarations("    K1VAC_A : BOOL; (*~ (OPC : 1 : x) *) (*& ALIAS:K1:VAC-GOOD *)\n"),
     "ERROR: Alias K1:VAC-GOOD of EPICS record K1:VAC-A is already used by a bo record.\n", 1, 0},
    {"alias beyond the last room",
     declarations("    K1VAC_A : BOOL; (*~ (OPC : 1 : x) *) (*& " + many("ALIAS:K1:VAC-A", 101) +
                  "*)\n"),
     "ERROR: Unable to add ALIAS:K1:VAC-A100 for K1VAC_A.\n", 1, 0},
    {"info tag name",
     declarations("    K1VAC_A : BOOL; (*~ (OPC : 1 : x) *) (*& INFO:\"a/b 1\" *)\n"),
     "ERROR: Info tag name a/b for K1VAC_A is not allowed: only letters, digits and _ : - . may "
     "form it.\n",
     1, 0},
    {"info tag without a name",
     declarations("    K1VAC_A : BOOL; (*~ (OPC : 1 : x) *) (*& INFO:\"\" *)\n"),
     "ERROR: Info tag without a name for K1VAC_A.\n", 1, 0},
    {"default info tag name", "(*& _DEFINFO:\"a,b 1\" **)\n" + declarations(""),
     "ERROR: Info tag name a,b for _DEFINFO is not allowed: only letters, digits and _ : - . may "
     "form it.\n",
     1, 0},
    {"default info tag beyond the last room",
     "(*& " + many("_DEFINFO:\"t", 101, " 1\"") + "**)\n" + declarations(""),
     "ERROR: Unable to add _DEFINFO:t100 1: 100 default info tags are set already.\n", 1, 0},
    {"OPC UA write-only",
     declarations("    K1VAC_W : BOOL; (*~ (OPC : 1 : x) (OPC_PROP[0005] : 2 : w) *)\n"),
     "ERROR: K1VAC_W is write-only (OPC access right 2): EPICS's OPC UA device support cannot "
     "write a node it cannot read.\n",
     1, 0, "--strict --device opcua"},
    {"OPC UA type", declarations("    K1VAC_P : POINTER TO INT; (*~ (OPC : 1 : x) *)\n"),
     "ERROR: IEC type POINTER TO INT of K1VAC_P has no record type for OPC UA (the list does not "
     "say what it holds): give one with TYPE in a record attribute comment.\n",
     1, 0, "--strict --device opcua"},

    // Warnings of the checks: of the input.
    {"zero byte", declarations("") + std::string(1, '\0') + "x",
     "WARNING: Zero byte at line 4 (byte 63) of TwinCAT global variables file in.gvl; the text "
     "after it is not scanned.\n",
     0, 1},
    {"comment left open", declarations("") + "(* open\n",
     "WARNING: Comment opened at line 4 of TwinCAT global variables file in.gvl is not closed.\n",
     0, 1},
    {"no record written", "VAR_GLOBAL\n    K1VAC_A : BOOL;\nEND_VAR\n",
     "WARNING: No EPICS record written from TwinCAT global variables file in.gvl.\n", 0, 1},
    {"several names", declarations("    K1VAC_A, K1VAC_B : BOOL; (*~ (OPC : 1 : x) *)\n"),
     "WARNING: Declaration of several variables (K1VAC_A, K1VAC_B): only K1VAC_B is published.\n",
     0, 1},
    // Of the OPC attribute comments.
    {"write-only",
     declarations("    K1VAC_W : BOOL; (*~ (OPC : 1 : x) (OPC_PROP[0005] : 2 : w) *)\n"),
     "WARNING: EPICS doesn't support write-only (K1VAC_W). Use R/W instead.\n", 0, 1},
    {"access right",
     declarations("    K1VAC_W : BOOL; (*~ (OPC : 1 : x) (OPC_PROP[0005] : 7 : a) *)\n"),
     "WARNING: Unrecognized OPC access right 7 (K1VAC_W). Use R/W instead.\n", 0, 1},
    {"a string cut at 39 characters",
     declarations("    K1VAC_S : STRING(40); (*~ (OPC : 1 : x) *)\n"),
     "WARNING: K1VAC_S is a STRING(40): its stringin/stringout records cut its values at 39 "
     "characters.\n",
     0, 1},
    {"an array of more than 1000 elements",
     declarations("    K1VAC_A : ARRAY[1..1001] OF REAL; (*~ (OPC : 1 : x) *)\n"),
     "ERROR: Array K1VAC_A has 1001 elements: at most 1000 get records of their own; --device "
     "opcua writes it as one array record.\n",
     1, 0},
    {"a constant asked to be written",
     "VAR_GLOBAL CONSTANT\n    K1VAC_C : INT := 1; (*~ (OPC : 1 : x) (OPC_PROP[0005] : 3 : rw) "
     "*)\nEND_VAR\n" +
         declarations(""),
     "WARNING: K1VAC_C is a constant: it cannot be written, and gets an input record whatever its "
     "OPC access right (3).\n",
     0, 1},
    {"an input image variable with an output record",
     declarations("    K1VAC_I AT %IX0.0 : BOOL; (*~ (OPC : 1 : x) *)\n"),
     "WARNING: K1VAC_I is located in the input image (%I) but gets an output record, as no access "
     "right was given: give OPC_PROP[0005] 1 for an input.\n",
     0, 1},
    {"the same in the OPC UA mode",
     declarations("    {attribute 'OPC.UA.DA' := '1'}\n    K1VAC_I AT %IX0.0 : BOOL;\n"),
     "WARNING: K1VAC_I is located in the input image (%I) but gets an output record, as no access "
     "right was given: give {attribute 'OPC.UA.DA.Access' := '1'} for an input.\n",
     0, 1, "--strict --device opcua"},
    {"OPC command",
     declarations("    K1VAC_W : BOOL; (*~ (OPC : 1 : x) (OPC_PORP[0101] : P : d) *)\n"),
     "WARNING: Unrecognized OPC command OPC_PORP[0101] for K1VAC_W.\n", 0, 1},
    {"OPC property",
     declarations("    K1VAC_W : BOOL; (*~ (OPC : 1 : x) (OPC_PROP[0999] : 7 : z) *)\n"),
     "WARNING: Unrecognized OPC property OPC_PROP[0999] for K1VAC_W.\n", 0, 1},
    {"OPC UA publishing value",
     declarations("    {attribute 'OPC.UA.DA' := '3'}\n    K1VAC_U : BOOL;\n"),
     "WARNING: Unrecognized value '3' of attribute OPC.UA.DA for K1VAC_U: not published by it.\n",
     0, 1, "--strict --device opcua"},
    // Of the settings.
    {"TSE setting", "(*& _DEFTSE:soon **)\n" + declarations(""),
     "WARNING: _DEFTSE value soon is not an integer: the default TSE becomes 0.\n", 0, 1},
    {"suppressing settings",
     declarations("    K1VAC_S : BOOL; (*~ (OPC : 1 : x) *) (*& _DEFOPC:PLC2 **)\n"),
     "WARNING: Record attribute comment with only settings, closed with **), suppresses the record "
     "of K1VAC_S.\n",
     0, 1},
    // Of the EPICS checks.
    {"no such field", declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *) (*& ONAM:on *)\n"),
     "WARNING: EPICS field ONAM in K1:VAC-F: record type ao (of REAL) has no such field (on); did "
     "you mean NAME?\n",
     0, 1},
    {"menu", declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *) (*& PINI:yes *)\n"),
     "WARNING: EPICS field PINI in K1:VAC-F: neither a choice of menu menuPini nor an index EPICS "
     "takes (yes); the choices are \"NO\", \"YES\", \"RUN\", \"RUNNING\", \"PAUSE\", \"PAUSED\".\n",
     0, 1},
    {"number", declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *) (*& PREC:1.5 *)\n"),
     "WARNING: EPICS field PREC in K1:VAC-F: not a value EPICS reads as DBF_SHORT (1.5).\n", 0, 1},
    {"field a database cannot set",
     declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *) (*& MLOK:1 *)\n"),
     "WARNING: EPICS field MLOK in K1:VAC-F: record type ao does not let a database set it (1).\n",
     0, 1},
    {"string too long",
     declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *) (*& ASG:\"" + std::string(29, 'g') +
                  "\" *)\n"),
     "WARNING: EPICS field ASG in K1:VAC-F: longer than the 28 characters it holds (" +
         std::string(29, 'g') + ").\n",
     0, 1},
    {"no counterpart", declarations("    K1VAC_F : TIME; (*~ (OPC : 1 : x) *)\n"),
     "WARNING: EPICS record K1:VAC-F: IEC type TIME of K1VAC_F has no EPICS counterpart, "
     "written as ao.\n",
     0, 1},
    {"written again",
     declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *) (*& NAME:K1:VAC-G *)\n"
                  "    K1VAC_G : REAL; (*~ (OPC : 1 : x) *)\n"),
     "WARNING: EPICS record K1:VAC-G: written again with record type ao; EPICS merges the two, "
     "later fields win.\n",
     0, 1},
    {"device address in DOL", declarations(""),
     "WARNING: EPICS record K1:VAC-GOOD: EPICS 7's iocInit refuses the device address in DOL "
     "(@opc.K1VAC_Good); --out-links writes it in OUT.\n",
     0, 1, "--strict"},
    {"no such field, none near",
     declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *) (*& ZZZZZZ:1 *)\n"),
     "WARNING: EPICS field ZZZZZZ in K1:VAC-F: record type ao (of REAL) has no such field (1).\n",
     0, 1},
    {"record type not defined", declarations("    K1VAC_F : REAL; (*~ (OPC : 1 : x) *)\n"),
     "WARNING: EPICS record K1:VAC-F: record type ao is not in the EPICS database definitions.\n",
     0, 1, "--strict --out-links", "in.gvl", true},
    {"no device line",
     declarations("    K1VAC_F : BOOL; (*~ (OPC : 1 : x) *) (*& DTYP:opcRaw *)\n"),
     "WARNING: EPICS field DTYP in K1:VAC-F: no device() line of the EPICS database definitions "
     "provides it for record type bo (opcRaw).\n",
     0, 1, "--strict --out-links", "in.gvl", true},
    // The enumerations of the run's types.
    {"enumeration value no literal", enumeration("E_X : (A := 1, B := A + 1)"),
     "ERROR: Value A + 1 of B in enumeration E_X is no integer literal: the enumeration gives no "
     "states.\n",
     0, 1},
    {"enumeration of 17 states", enumeration("E_X : (" + many("A", 16, ",") + "A16)"),
     "WARNING: Enumeration E_X has 17 components, more than the 16 states of an mbbi or mbbo "
     "record: K1VAC_E is written as longin/longout, without states.\n",
     0, 1},
    {"enumeration value beyond 32 bits", enumeration("E_X : (A := -1, B := 16#1_0000_0000) LINT"),
     "WARNING: Value 4294967296 of B in enumeration E_X is outside the 32 bits of a state value: "
     "K1VAC_E is written as longin/longout, without states.\n",
     0, 1},
    {"enumeration value below 32 bits", enumeration("E_X : (A := -2147483649) LINT"),
     "WARNING: Value -2147483649 of A in enumeration E_X is outside the 32 bits of a state value: "
     "K1VAC_E is written as int64in/int64out, without states.\n",
     0, 1, "--strict --device opcua"},
    {"enumeration name cut", enumeration("E_X : (Off, " + std::string(30, 'N') + ")"),
     "WARNING: Component " + std::string(30, 'N') +
         " of enumeration E_X is longer than the 25 bytes of a state field: cut to " +
         std::string(25, 'N') + " for K1VAC_E.\n",
     0, 1},
    {"enumeration names equal when cut",
     enumeration("E_X : (" + std::string(25, 'S') + ", " + std::string(25, 'S') + "B)"),
     "WARNING: Components " + std::string(25, 'S') + " and " + std::string(25, 'S') +
         "B of enumeration E_X are the same state " + std::string(25, 'S') +
         " when cut to 25 bytes: K1VAC_E cannot tell them apart.\n",
     0, 2},
    // No variables file at all: the run fails on a count no line says.
    {"project listing no list", "<Project></Project>\n",
     "WARNING: PLC project in.plcproj lists no global variable list.\n", 0, 1,
     "--strict --out-links", "in.plcproj"},
};

// Runs the real binary once for each row and compares its exit status, its messages and the folder
// it leaves. The expectations do not stop the loop, so one run of the test reports every row that
// fails.
TEST(StrictFailures, EachCountedMessageAloneFailsTheRunWithItsCount) {
  for (const StrictCase& c : kCases) {
    // Declared inside the loop so that each row has a folder object of its own. The check for
    // out.db at the end, and the rows that run without site.dbd, rely on nothing being left from
    // the row before.
    TempDir tmp;
    // The text is written by its length and in binary mode, so the row with a zero byte reaches
    // the disk whole, with the "x" behind it. The file is closed when the call returns, before the
    // command starts.
    write_file(tmp.path / c.file, c.input);
    if (c.site_dbd) write_file(tmp.path / "site.dbd", kSiteDbd);
    // The quoted $GVL2DB is left for the shell that run_in starts, which sets it to the binary's
    // path. That shell first changes to the folder, so plain file names suffice and messages say
    // in.gvl without a path. A row with site_dbd runs as: "$GVL2DB" --strict --out-links --dbd
    // site.dbd in.gvl out.db. The spaces around the --dbd part separate it from its neighbours.
    const RunResult r =
        run_in(tmp.path, std::string("\"$GVL2DB\" ") + c.args +
                             (c.site_dbd ? " --dbd site.dbd " : " ") + c.file + " out.db");
    // Exactly 2 is asked for, not just any failure: a binary the shell cannot find gives 127, and
    // run_in gives -1 when the shell itself did not exit normally.
    EXPECT_EQ(r.status, 2) << c.what << "\n" << r.err;
    // Finds the message anywhere in the error output, so uncounted lines may stand around it. That
    // it was counted, and nothing else with it, shows only in the closing line below.
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.what << "\n" << r.err;
    // For the empty channel name this gives "records refused: 1, check warnings: 0". Both numbers
    // are in the text compared, so a message counted under the wrong heading fails even though the
    // total is right.
    const std::string closing =
        "ERROR: Strict run failed (records refused: " + std::to_string(c.refused) +
        ", check warnings: " + std::to_string(c.check_warnings) + "); out.db left as it was.\n";
    // The closing line must be the very last thing in the error output, so any message printed
    // after the counts were reported fails the row.
    EXPECT_TRUE(r.err.ends_with(closing)) << c.what << "\n" << r.err;
    // Inputs made by declarations() hold at least kGood, a record that could be written. A missing
    // out.db there comes from the strict failure and not from having nothing to write.
    EXPECT_FALSE(fs::exists(tmp.path / "out.db")) << c.what;
  }
}

}  // namespace
}  // namespace gvl2db
