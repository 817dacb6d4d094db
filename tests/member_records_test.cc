// The member records of structured variables, run end to end: each refusal
// and each warning of the types alone fails a --strict run with its own
// message, where the same run without it passes.
#include <gtest/gtest.h>

#include <string>

#include "run_command.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

// An output of each kind, and an input of a subrange (which takes no
// DRVL and DRVH: --strict refuses them on an input record).
const char kMembers[] =
    "bOk : BOOL; fValue : REAL; {attribute 'OPC.UA.DA.Access' := '1'} nIn : INT(0..10);";
const char kVariable[] = "K1VAC_A : ST_A; (*~ (OPC : 1 : published) *)";

struct Project {
  std::string members = kMembers;    // ST_A's members
  std::string more_types = "";       // other TYPE blocks of the .TcDUT
  std::string variable = kVariable;  // the declaration in the list
  std::string args = "--strict --out-links";
};

RunResult run(const Project& r, std::string* db = nullptr) {
  TempDir tmp;
  tmp.write("ST_A.TcDUT",
            "TYPE ST_A : STRUCT " + r.members + " END_STRUCT END_TYPE\n" + r.more_types);
  // A second variable, which every case writes the records of: no case fails
  // for writing none.
  tmp.write("GVL_A.gvl", "VAR_GLOBAL\n    " + r.variable +
                             "\n    K1VAC_B : ST_A; (*~ (OPC : 1 : published) *)\nEND_VAR\n");
  RunResult result = run_in(tmp.path, "\"$GVL2DB\" " + r.args + " -o out.db ST_A.TcDUT GVL_A.gvl");
  if (db != nullptr) *db = read_file(tmp.path / "out.db");
  return result;
}

std::string nested(int levels) {
  std::string types = "TYPE S0 : STRUCT x : INT; END_STRUCT END_TYPE\n";
  for (int i = 1; i < levels; ++i) {
    types += "TYPE S" + std::to_string(i) + " : STRUCT s : S" + std::to_string(i - 1) +
             "; END_STRUCT END_TYPE\n";
  }
  return types;
}

TEST(MemberRecords, TheCleanRunsPass) {
  for (const char* args : {"--strict --out-links", "--strict --device opcua"}) {
    Project clean;
    clean.args = args;
    const RunResult r = run(clean);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    EXPECT_EQ(r.err, "Generated 6 EPICS datbase records.\n") << args;
  }
  // Sixteen levels of members are read.
  Project deep;
  deep.members = "s : S14;";
  deep.more_types = nested(15);
  const RunResult r = run(deep);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Generated 2 EPICS datbase records.\n");
}

TEST(MemberRecords, EachRefusalAloneFailsAStrictRun) {
  struct Case {
    Project run;
    std::string message;
  } cases[] = {
      {{.members = std::string(kMembers) + " p : POINTER TO INT;"},
       "WARNING: Member K1VAC_A.p of type POINTER TO INT is left out: a pointer or reference has "
       "no value to publish.\n"},
      {{.members = std::string(kMembers) + " r : REFERENCE TO INT;"},
       "WARNING: Member K1VAC_A.r of type REFERENCE TO INT is left out"},
      {{.members = std::string(kMembers) + " fbTimer : TON;"},
       "WARNING: Member K1VAC_A.fbTimer of type TON is left out: the run defines no such type.\n"},
      {{.members = std::string(kMembers) + " stMe : ST_A;"},
       "ERROR: Type ST_A holds itself (K1VAC_A.stMe): left out.\n"},
      {{.members = std::string(kMembers) + " s : S15;", .more_types = nested(16)},
       "ERROR: Members of K1VAC_A.s.s.s.s.s.s.s.s.s.s.s.s.s.s.s.s nest deeper than 16 levels: left "
       "out.\n"},
      {{.members = std::string(kMembers) + " a : ARRAY[0..2*2] OF BOOL;"},
       "ERROR: Array bound 2 * 2 of K1VAC_A.a is neither an integer nor a constant of the lists, "
       "nor a sum or difference of them: left out.\n"},
      {{.members = std::string(kMembers) + " a : ARRAY[0..nUnknown] OF BOOL;"},
       "ERROR: Array bound nUnknown of K1VAC_A.a is neither"},
      {{.more_types = "TYPE st_a : STRUCT x : INT; END_STRUCT END_TYPE\n"},
       "ERROR: Type st_a is defined twice: first at ST_A.TcDUT:1, again at ST_A.TcDUT:2; the "
       "first definition is used.\n"},
      {{.variable = std::string(kVariable) + " (*& TYPE:ai *)"},
       "ERROR: TYPE:ai cannot be given to K1VAC_A: the record types of a structured variable "
       "come from its members' types.\n"},
      {{.members = std::string(kMembers) +
                   " bAMemberNameThatIsLongEnoughToPassTheSixtyCharacterLimit : BOOL;"},
       "ERROR: EPICS channel name "
       "K1:VAC-A:BAMEMBERNAMETHATISLONGENOUGHTOPASSTHESIXTYCHARACTERLIMIT is longer "
       "than 60 characters.\nERROR: Unable to write EPICS dB record for "
       "(K1VAC_A.bAMemberNameThatIsLongEnoughToPassTheSixtyCharacterLimit).\n"},
      {{.members = "bOk : BOOL; (*& NAME:FVALUE *) fValue : REAL;"},
       "ERROR: EPICS channel name K1:VAC-A:FVALUE is already used by a bo record.\n"},
      {{.variable = "K1VAC_Bad$Name : ST_A; (*~ (OPC : 1 : published) *)"},
       "WARNING: Illegale character in EPICS channel name K1VAC_Bad$Name.\nERROR: "
       "Unable to write EPICS dB record for (K1VAC_Bad$Name).\n"},
      {{.variable = "{attribute 'OPC.UA.DA' := '2'}\n    K1VAC_A : ST_A; (*~ (OPC : 1 : x) *)",
        .args = "--strict --device opcua"},
       "ERROR: K1VAC_A is published with 'OPC.UA.DA' := '2', as one node without member nodes: "
       "no record is written for it.\n"},
      {{.variable = "K1VAC_A : ARRAY[1..2] OF ST_A; (*~ (OPC : 1 : published) *)",
        .args = "--strict --device opcua"},
       "ERROR: Array K1VAC_A of structures has no element nodes on TwinCAT's OPC UA server "
       "unless its LegacyArrayHandling option is set: give --opcua-array-elements when it is.\n"},
      {{.variable = std::string(kVariable) + " (*& ALIAS:K1:VAC-OLD *)"},
       "ERROR: ALIAS cannot be given to K1VAC_A: a structured variable has no record of its own "
       "to alias; its aliases are left out.\n"},
      {{.members = "{attribute 'OPC.UA.DA.Access' := '2'} bOk : BOOL; fValue : REAL;",
        .args = "--strict --device opcua"},
       "ERROR: K1VAC_A.bOk is write-only (OPC access right 2)"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.run);
    EXPECT_EQ(r.status, 2) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(MemberRecords, ArrayElementsOfTheOpcuaServer) {
  Project array;
  array.variable = "K1VAC_A : ARRAY[1..2] OF ST_A; (*~ (OPC : 1 : published) *)";
  array.args = "--strict --device opcua --opcua-array-elements";
  const RunResult r = run(array);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Generated 9 EPICS datbase records.\n");
}

// Under --name-prefix the variable's part and each member's part of the
// names are as declared (a member's NAME still gives its part), and the
// member records are named from the prefix.
TEST(MemberRecords, NamePrefixKeepsTheDeclaredNames) {
  Project p;
  p.members = "bOk : BOOL; fValue : REAL; (*& NAME:LEVEL *)";
  p.variable = "stPump : ST_A; (*~ (OPC : 1 : published) *)";
  p.args = "--strict --out-links --name-prefix K1:PLC1:";
  std::string db;
  const RunResult r = run(p, &db);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(db.find("(bo,\"K1:PLC1:stPump:bOk\")"), std::string::npos) << db;
  EXPECT_NE(db.find("(ao,\"K1:PLC1:stPump:LEVEL\")"), std::string::npos) << db;
  EXPECT_NE(db.find("(bo,\"K1:PLC1:K1VAC_B:bOk\")"), std::string::npos) << db;
}

// A member record is fitted to its record type as a scalar's record is: a
// unit on a BOOL member (a bo has no EGU) is left out with its warning,
// which fails --strict.
TEST(MemberRecords, AFieldTheMemberRecordTypeLacksIsLeftOut) {
  Project p;
  p.members = "bOk : BOOL; (*~ (OPC_PROP[0100] : mA : unit) *) fValue : REAL;";
  std::string db;
  const RunResult r = run(p, &db);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("WARNING: OPC property OPC_PROP[0100] of K1VAC_A.bOk sets EGU, which record "
                       "type bo does not have; left out."),
            std::string::npos)
      << r.err;
  p.args = "--out-links";
  const RunResult plain = run(p, &db);
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(db.find("EGU"), std::string::npos) << db;
}

// The variable's info tags, its own and the list's defaults, go to every
// member record.
TEST(MemberRecords, InfoTagsGoToEveryMemberRecord) {
  Project p;
  p.variable = "K1VAC_A : ST_A; (*~ (OPC : 1 : published) *) (*& INFO:\"archive Monitor\" *)";
  std::string db;
  const RunResult r = run(p, &db);
  EXPECT_EQ(r.status, 0) << r.err;
  size_t tags = 0;
  for (size_t at = 0; (at = db.find("info(archive,\"Monitor\")", at)) != std::string::npos; ++at) {
    ++tags;
  }
  EXPECT_EQ(tags, 3u) << db;
}

// TwinCAT's own pragmas publish an instance ('1') and keep one out ('0'),
// OPC comment or not.
TEST(MemberRecords, OpcuaPragmasPublishAndBlockInstances) {
  Project p;
  p.variable =
      "{attribute 'OPC.UA.DA' := '1'}\n    K1VAC_A : ST_A;\n"
      "    {attribute 'OPC.UA.DA' := '0'}\n    K1VAC_C : ST_A; (*~ (OPC : 1 : x) *)";
  p.args = "--strict --device opcua";
  TempDir tmp;
  const RunResult r = run(p);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Generated 6 EPICS datbase records.\n");  // A's and B's
}

// Types defined in a run whose inputs publish no variable of them change no
// byte: the example with types before it, and a .TcDUT beside it, writes
// what the example alone writes, in every mode.
TEST(MemberRecords, UnusedTypesChangeNothing) {
  TempDir tmp;
  const std::string example =
      read_file(std::filesystem::path(GVL2DB_SOURCE_DIR) / "examples" / "plant.gvl");
  tmp.write("plant.gvl", example);
  tmp.write("typed.gvl",
            "TYPE ST_Unused : STRUCT a : INT; b : ARRAY[1..3] OF REAL; END_STRUCT "
            "END_TYPE\nTYPE T_Level : LREAL; END_TYPE\n" +
                example);
  tmp.write("ST_X.TcDUT", "TYPE ST_X : STRUCT x : BOOL; END_STRUCT END_TYPE\n");
  for (const char* args :
       {"", "--strict --out-links", "--device opcua --strict", "--diagnostics=json"}) {
    const RunResult plain =
        run_in(tmp.path, std::string("\"$GVL2DB\" ") + args + " -o plain.db plant.gvl");
    const RunResult typed =
        run_in(tmp.path, std::string("\"$GVL2DB\" ") + args + " -o typed.db ST_X.TcDUT typed.gvl");
    EXPECT_EQ(typed.status, plain.status) << args;
    // The messages name the input: the same names in both.
    std::string err = typed.err;
    for (size_t at; (at = err.find("typed.gvl")) != std::string::npos;)
      err.replace(at, 9, "plant.gvl");
    for (size_t at; (at = err.find("typed.db")) != std::string::npos;)
      err.replace(at, 8, "plain.db");
    EXPECT_EQ(err, plain.err) << args;
    EXPECT_EQ(read_file(tmp.path / "typed.db"), read_file(tmp.path / "plain.db")) << args;
  }
}

}  // namespace
}  // namespace gvl2db
