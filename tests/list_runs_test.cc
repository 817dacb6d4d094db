// The channel list, the comparison with an earlier build and the header, as
// runs of the real binary meet them:
// - the list is written only when the database is, replaced whole or not at
//   all, and never over the database or an input; the database is the same
//   byte for byte with and without it;
// - a table of changes (renamed, dropped, retyped, relinked, aliased, new
//   channels) compared in both forms, with and without --strict;
// - --header names each input as read, a line each, with its SHA-256 (the digests from
//   coreutils' sha256sum), and the database still loads in EPICS.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run_command.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

const char kOldDb[] = "the old database\n";
const char kOldList[] = "the old list\n";

// Lists the names directly in the directory, without descending. Comparing the whole set catches a
// leftover of any name, so the tests need not know what a temporary file is called.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Three input records that pass --strict --out-links.
std::string variables(const std::string& body) {
  // The body must end in a newline, because END_VAR is appended straight after it.
  return "VAR_GLOBAL\n" + body + "END_VAR\n";
}
// The text in after lands on the declaration's own line, behind the OPC comment, so a (*& ... *)
// comment given there belongs to this variable.
std::string input_variable(const std::string& name, const std::string& type = "REAL",
                           const std::string& after = "") {
  return "  " + name + " AT %I* : " + type + "; (*~ (OPC : 1 : x) (OPC_PROP[0005] : 1 : ro) *)" +
         after + "\n";
}
// The baseline of most tests here. Its variables become the channels K1:VAC-A, K1:VAC-B and
// K1:VAC-C, and the expected messages spell those names out, so a change here has to be carried
// into them.
const std::string kEarlier =
    variables(input_variable("K1VAC_A") + input_variable("K1VAC_B") + input_variable("K1VAC_C"));

// Runs each set of flags twice on one input, once plain and once with --list and --compare, and
// expects the same status and database. The comparison is with a list of this same input, so it
// finds no channel gone or retyped that could fail a --strict run.
TEST(ChannelListRuns, TheDatabaseIsTheSameWithAndWithoutTheList) {
  TempDir tmp;
  tmp.write("in.gvl", kEarlier + "(*& _DEFOPC:P2 *)\n" +
                          variables("  K1VAC_D : BOOL; (*~ (OPC : 1 : x) *) (*& ALIAS:K1:VAC-E *)\n"
                                    "  K1VAC_F : REAL; (*~ (OPC_PROP[0100] : mA : u) *)\n"));
  // The list file exists, empty, before the run that fills it, so the list has to replace a file
  // already there. The loop then needs it as a valid earlier list.
  tmp.write("earlier.json", "");
  ASSERT_EQ(run_in(tmp.path, "\"$GVL2DB\" --list earlier.json in.gvl x.db").status, 0);
  for (const std::string flags :
       {"", "--strict", "--strict --out-links", "--device opcua", "--diagnostics=json"}) {
    RunResult plain = run_in(tmp.path, "\"$GVL2DB\" " + flags + " in.gvl plain.db");
    RunResult listed = run_in(
        tmp.path, "\"$GVL2DB\" " + flags + " --list l.json --compare earlier.json in.gvl l.db");
    EXPECT_EQ(listed.status, plain.status) << flags << "\n" << listed.err;
    EXPECT_EQ(read_file(tmp.path / "l.db"), read_file(tmp.path / "plain.db")) << flags;
    // Some flags may make the run fail, which is fine as long as both runs fail alike. The list is
    // only expected after a run that passed, since a failed one writes none.
    if (plain.status == 0) {
      EXPECT_TRUE(fs::exists(tmp.path / "l.json")) << flags;
    }
    // Without this, files of one round would still be there in the next and could hide a run that
    // wrote nothing.
    fs::remove(tmp.path / "l.json");
    fs::remove(tmp.path / "l.db");
    fs::remove(tmp.path / "plain.db");
  }
}

TEST(ChannelListRuns, WrittenOnlyWhenTheDatabaseIs) {
  TempDir tmp;
  tmp.write("good.gvl", kEarlier);
  // OPC_PROP[0100] gives a unit to a BOOL, whose bo record has no EGU field. The warning for that
  // is what makes the --strict runs below end with status 2.
  tmp.write("bad.gvl", "K1VAC_Run : BOOL; (*~ (OPC_PROP[0100] : mA : unit) *)\n");
  tmp.write("plant.db", kOldDb);
  tmp.write("list.json", kOldList);
  tmp.write("list.csv", kOldList);
  // A --strict run that fails leaves both as they were.
  for (const char* list : {"list.json", "list.csv"}) {
    RunResult r = run_in(tmp.path, std::string("\"$GVL2DB\" --strict --out-links --list ") + list +
                                       " bad.gvl plant.db");
    // Status 2 means the run worked but --strict or a comparison failed it. Status 1, further
    // down, means it could not be done at all, for example because of a path that cannot be
    // written.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(read_file(tmp.path / "plant.db"), kOldDb);
    EXPECT_EQ(read_file(tmp.path / list), kOldList) << list;
    // Nor to the standard output, which a failed --strict run leaves empty.
    r = run_in(tmp.path,
               std::string("\"$GVL2DB\" --strict --out-links --list ") + list + " bad.gvl -");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file(tmp.path / list), kOldList) << list;
  }
  // A database that cannot be opened: no list.
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" --list new.json good.gvl no/such/dir/plant.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(tmp.path / "new.json"));
  // A list that cannot be written: an error, the run fails, and the
  // database is left as it was (both are replaced, or neither).
  r = run_in(tmp.path, "\"$GVL2DB\" --list no/such/dir/l.json good.gvl plant.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to write EPICS channel list no/such/dir/l.json.\n");
  EXPECT_EQ(read_file(tmp.path / "plant.db"), kOldDb);
  // A run that passes replaces both, and leaves no temporary file.
  r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links --list list.json good.gvl plant.db");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(tmp.path / "list.json").find("\"name\": \"K1:VAC-C\""), std::string::npos);
  // Comparing the full set also shows that the failed runs above left nothing behind: new.json is
  // absent, and so is any temporary file.
  EXPECT_EQ(names_in(tmp.path),
            (std::set<std::string>{"bad.gvl", "good.gvl", "list.csv", "list.json", "plant.db"}));
}

// The list's path is checked against the input and the database before anything is written, so
// each refused run must leave the files as they were, with status 1.
TEST(ChannelListRuns, NeverOverTheDatabaseOrAnInput) {
  TempDir tmp;
  tmp.write("in.gvl", kEarlier);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" --list in.gvl in.gvl out.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ERROR: TwinCAT global variables file in.gvl and EPICS channel list in.gvl are the "
            "same file. Aborting.\n");
  EXPECT_EQ(read_file(tmp.path / "in.gvl"), kEarlier);
  EXPECT_FALSE(fs::exists(tmp.path / "out.db"));
  // The second spelling names the same file by another path, so comparing the two arguments as
  // text would not be enough to catch it.
  for (const char* list : {"out.db", "./out.db"}) {
    tmp.write("out.db", kOldDb);
    r = run_in(tmp.path, std::string("\"$GVL2DB\" --list ") + list + " in.gvl out.db");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("ERROR: EPICS channel list ") + list +
                         " and EPICS database file out.db are the same file. Aborting.\n");
    EXPECT_EQ(read_file(tmp.path / "out.db"), kOldDb);
  }
  // With no output named, the database itself goes to the standard output. A list sent there as
  // well would mix with it, so the run is refused and prints nothing there.
  r = run_in(tmp.path, "\"$GVL2DB\" --list - in.gvl");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
}

// One row of the comparison table. The earlier build is the same for every row, kEarlier; only the
// later input differs.
struct Change {
  const char* what;
  std::string now;       // the input of the later build
  // Must be the complete text, summary line included: it has to open the messages of a build and
  // be all the messages of a comparison of two lists.
  std::string warnings;  // what the comparison reports
  bool fails;            // a gone or retyped channel
};

TEST(CompareRuns, EachChangeInBothFormsWithAndWithoutStrict) {
  // Channels are matched by name. Renaming K1VAC_A to K1VAC_A2 therefore counts as 1 gone and 1
  // new. In the aliased row K1:VAC-A lives on as an alias of the new record, so nothing is gone:
  // its link moved to K1VAC_A2 (1 relinked) and K1:VAC-A2 is 1 new. The order of rows matters: the
  // code after the loop takes kChanges[2] as the dropped row and relies on the row named new
  // coming last. Insert rows with that in mind.
  const Change kChanges[] = {
      {"unchanged", kEarlier,
       "Compared with old.json: 0 channels gone, 0 retyped, 0 relinked, 0 new.\n", false},
      {"renamed",
       variables(input_variable("K1VAC_A2") + input_variable("K1VAC_B") +
                 input_variable("K1VAC_C")),
       "WARNING: EPICS channel K1:VAC-A of the earlier build is gone.\n"
       "Compared with old.json: 1 channels gone, 0 retyped, 0 relinked, 1 new.\n",
       true},
      {"dropped", variables(input_variable("K1VAC_A") + input_variable("K1VAC_B")),
       "WARNING: EPICS channel K1:VAC-C of the earlier build is gone.\n"
       "Compared with old.json: 1 channels gone, 0 retyped, 0 relinked, 0 new.\n",
       true},
      {"retyped",
       variables(input_variable("K1VAC_A") + input_variable("K1VAC_B", "DINT") +
                 input_variable("K1VAC_C")),
       "WARNING: EPICS channel K1:VAC-B changed its record type from ai to longin.\n"
       "Compared with old.json: 0 channels gone, 1 retyped, 0 relinked, 0 new.\n",
       true},
      {"relinked", "(*& _DEFOPC:PLC2 *)\n" + kEarlier,
       "WARNING: EPICS channel K1:VAC-A changed its link from @opc.K1VAC_A to @PLC2.K1VAC_A.\n"
       "WARNING: EPICS channel K1:VAC-B changed its link from @opc.K1VAC_B to @PLC2.K1VAC_B.\n"
       "WARNING: EPICS channel K1:VAC-C changed its link from @opc.K1VAC_C to @PLC2.K1VAC_C.\n"
       "Compared with old.json: 0 channels gone, 0 retyped, 3 relinked, 0 new.\n",
       false},
      {"aliased",
       variables(input_variable("K1VAC_A2", "REAL", " (*& ALIAS:K1:VAC-A *)") +
                 input_variable("K1VAC_B") + input_variable("K1VAC_C")),
       "WARNING: EPICS channel K1:VAC-A changed its link from @opc.K1VAC_A to @opc.K1VAC_A2.\n"
       "Compared with old.json: 0 channels gone, 0 retyped, 1 relinked, 1 new.\n",
       false},
      {"new", kEarlier + variables(input_variable("K1VAC_D")),
       "Compared with old.json: 0 channels gone, 0 retyped, 0 relinked, 1 new.\n", false},
  };
  TempDir tmp;
  tmp.write("old.gvl", kEarlier);
  ASSERT_EQ(run_in(tmp.path, "\"$GVL2DB\" --list old.json old.gvl old.db").status, 0);
  for (const Change& c : kChanges) {
    tmp.write("now.gvl", c.now);
    // The trailing space separates these flags from the option appended after them.
    for (const std::string strict : {"", "--strict --out-links "}) {
      const std::string what = std::string(c.what) + (strict.empty() ? "" : " --strict");
      // In a build a gone or retyped channel is fatal only under --strict. The renamed row gives 0
      // without it and 2 with it; the relinked row gives 0 both times.
      const int status = c.fails && !strict.empty() ? 2 : 0;
      // After a build.
      tmp.write("out.db", kOldDb);
      // Reset on each pass, because the two-list check below fills now.json with a real list.
      tmp.write("now.json", kOldList);
      RunResult r = run_in(
          tmp.path, "\"$GVL2DB\" " + strict + "--compare old.json --list now.json now.gvl out.db");
      EXPECT_EQ(r.status, status) << what << "\n" << r.err;
      // Position 0 means the messages start with the expected text. A build goes on to print its
      // own lines, such as the count of records, so equality would not hold.
      EXPECT_EQ(r.err.find(c.warnings), 0u) << what << "\n" << r.err;
      // Compares two truths, so it tests both directions: a run with status 2 must leave the old
      // file, and one with status 0 must have replaced it.
      EXPECT_EQ(read_file(tmp.path / "out.db") == kOldDb, status == 2) << what;
      EXPECT_EQ(read_file(tmp.path / "now.json") == kOldList, status == 2) << what;
      // Two lists, no build: a gone or retyped channel fails it always.
      ASSERT_EQ(run_in(tmp.path, "\"$GVL2DB\" --list now.json now.gvl x.db").status, 0);
      // now.json was just rebuilt without --strict, so it is a real list even where the strict
      // build above left the old text in place. No build takes part here, so the messages are the
      // comparison's alone and are matched whole.
      r = run_in(tmp.path, "\"$GVL2DB\" " + strict + "--compare old.json now.json");
      EXPECT_EQ(r.status, c.fails ? 2 : 0) << what << "\n" << r.err;
      EXPECT_EQ(r.err, c.warnings) << what;
      EXPECT_EQ(r.out, "") << what;
    }
  }
  // --no-warn=compare leaves the warnings out; they still fail a --strict run.
  tmp.write("now.gvl", kChanges[2].now);
  // The input is now the dropped row, with K1VAC_C missing: 2 records are generated and 1 channel
  // is gone. The line naming the channel is silenced, but the summary stays and the strict failure
  // still counts 1 check warning.
  tmp.write("out.db", kOldDb);
  RunResult r = run_in(tmp.path,
                       "\"$GVL2DB\" --strict --out-links --no-warn=compare --compare old.json "
                       "now.gvl out.db");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "Compared with old.json: 1 channels gone, 0 retyped, 0 relinked, 0 new.\n"
            "Generated 2 EPICS datbase records.\n"
            "ERROR: Strict run failed (records refused: 0, check warnings: 1); out.db left as it "
            "was.\n");
  EXPECT_EQ(read_file(tmp.path / "out.db"), kOldDb);
  r = run_in(tmp.path, "\"$GVL2DB\" --no-warn=compare --compare old.json now.json");
  EXPECT_EQ(r.status, 0);  // the last now.json: a new channel only
  EXPECT_EQ(r.err, "Compared with old.json: 0 channels gone, 0 retyped, 0 relinked, 1 new.\n");
}

TEST(CompareRuns, AnEarlierFileThatIsNoListEndsTheRun) {
  TempDir tmp;
  tmp.write("in.gvl", kEarlier);
  // Well-formed JSON lacking a member that a list needs. The object fills bytes 0 to 17, so the
  // error reports byte 18, just past the closing brace.
  tmp.write("not.json", "{\"tool\": \"gvl2db\"}\n");
  tmp.write("list.csv", "name,type\r\n");
  // A real list, so that in the two-list cases only the other file can be the cause of the error.
  ASSERT_EQ(run_in(tmp.path, "\"$GVL2DB\" --list good.json in.gvl x.db").status, 0);
  // Bad lists are tried on either side of a two-list comparison as well as before a build. The
  // commands pass through the shell, which the last one needs for its redirection.
  const struct {
    std::string command, err;
  } kCases[] = {
      {"--compare not.json in.gvl out.db",
       "ERROR: not.json is no EPICS channel list of gvl2db (member \"version\" missing at byte "
       "18). Aborting.\n"},
      {"--compare list.csv in.gvl out.db",
       "ERROR: list.csv is no EPICS channel list of gvl2db ('{' expected at byte 0). Aborting.\n"},
      {"--compare missing.json in.gvl out.db",
       "ERROR: EPICS channel list missing.json cannot be read. Aborting.\n"},
      {"--compare not.json good.json",
       "ERROR: not.json is no EPICS channel list of gvl2db (member \"version\" missing at byte "
       "18). Aborting.\n"},
      {"--compare good.json not.json",
       "ERROR: not.json is no EPICS channel list of gvl2db (member \"version\" missing at byte "
       "18). Aborting.\n"},
      {"--compare good.json missing.json",
       "ERROR: EPICS channel list missing.json cannot be read. Aborting.\n"},
      {"--compare - - out.db < in.gvl",
       "ERROR: The standard input (-) is given as an input more than once. Aborting.\n"},
  };
  for (const auto& c : kCases) {
    RunResult r = run_in(tmp.path, "\"$GVL2DB\" " + c.command);
    EXPECT_EQ(r.status, 1) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    // The setup writes x.db and never out.db, so out.db can exist only if a refused run went on to
    // build.
    EXPECT_FALSE(fs::exists(tmp.path / "out.db")) << c.command;
  }
}

// Takes the digest from a separate program, so the binary's own SHA-256 is not checked against
// itself. The output starts with 64 hex digits, followed by the file name. A name holding a
// backslash or newline would put a backslash before the digest and shift it, so pass plain names.
std::string sha256sum(const fs::path& dir, const std::string& file) {
  RunResult r = run_in(dir, "sha256sum " + shell_quote(file));
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out.substr(0, 64);
}

TEST(HeaderRuns, EachInputAsReadWithItsDigest) {
  TempDir tmp;
  tmp.write("a.gvl", kEarlier);
  tmp.write("my b.gvl", variables(input_variable("K1VAC_D")));
  // UTF-16LE with its byte order mark: the digest is of these bytes.
  std::string utf16 = "\xff\xfe";
  // Each ASCII character becomes itself and a zero byte. The braces build a string of exactly two
  // characters; appending "\0" as a literal would add nothing.
  for (char c : variables(input_variable("K1VAC_E"))) utf16 += std::string{c, '\0'};
  tmp.write("c.gvl", utf16);
  tmp.write("PLC/PLC.plcproj",
            "<Project><ItemGroup><Compile Include=\"GVLs\\G.TcGVL\"/></ItemGroup></Project>\n");
  tmp.write("PLC/GVLs/G.TcGVL", "<TcPlcObject><GVL Name=\"G\"><Declaration><![CDATA[" +
                                    variables(input_variable("K1VAC_F")) +
                                    "]]></Declaration></GVL></TcPlcObject>\n");
  RunResult version = run_in(tmp.path, "\"$GVL2DB\" --version");
  // Skips the 7 characters of "gvl2db " and drops the final newline, hence size minus 8. A version
  // of 5 characters makes 13 in all, and 13 - 8 = 5 are kept.
  const std::string v = version.out.substr(7, version.out.size() - 8);  // "gvl2db V\n"
  const std::string a = sha256sum(tmp.path, "a.gvl");
  RunResult r =
      run_in(tmp.path, "\"$GVL2DB\" --header -o out.db a.gvl 'my b.gvl' c.gvl PLC/PLC.plcproj");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string db = read_file(tmp.path / "out.db");
  const std::string from = "# gvl2db " + v + " from ";
  // The lines follow the order of the command line. The space in a file name is written as \x20,
  // so a name stays one word. The project file has no line of its own: the list it includes stands
  // in its place, with forward slashes and the digest of the whole .TcGVL file, XML included.
  const std::string header = from + "a.gvl sha256:" + a + "\n" + from +
                             "my\\x20b.gvl sha256:" + sha256sum(tmp.path, "my b.gvl") + "\n" +
                             from + "c.gvl sha256:" + sha256sum(tmp.path, "c.gvl") + "\n" + from +
                             "PLC/GVLs/G.TcGVL sha256:" + sha256sum(tmp.path, "PLC/GVLs/G.TcGVL") +
                             "\n";
  EXPECT_EQ(db.substr(0, header.size()), header);
  // Without it, the same database after the line; a second run, the same bytes.
  ASSERT_EQ(
      run_in(tmp.path, "\"$GVL2DB\" -o plain.db a.gvl 'my b.gvl' c.gvl PLC/PLC.plcproj").status, 0);
  EXPECT_EQ(db.substr(header.size()), read_file(tmp.path / "plain.db"));
  ASSERT_EQ(
      run_in(tmp.path, "\"$GVL2DB\" --header -o again.db a.gvl 'my b.gvl' c.gvl PLC/PLC.plcproj")
          .status,
      0);
  // Equal bytes under another output name show that neither the time of the run nor the name of
  // the database gets into the header.
  EXPECT_EQ(read_file(tmp.path / "again.db"), db);
  // The standard input is named "-".
  r = run_in(tmp.path, "\"$GVL2DB\" --header - - < a.gvl");
  // The digest equals that of a.gvl because the same bytes come in. Should the output have no
  // newline, find gives npos, adding 1 wraps to 0, and the comparison fails on an empty string.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "# gvl2db " + v + " from - sha256:" + a + "\n");
  // With --strict, to the standard output, the header is held with the rest.
  r = run_in(tmp.path, "\"$GVL2DB\" --header --strict --out-links a.gvl");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "# gvl2db " + v + " from a.gvl sha256:" + a + "\n");
}

TEST(HeaderRuns, TheDatabaseStillLoadsInEpics) {
  const fs::path loader = epics_loader();
  // A loader named through EPICS_DBCHECK was asked for, so its absence is a failure. If only the
  // default is absent, the test is skipped, so machines without EPICS can still run the suite.
  if (access(loader.c_str(), X_OK) != 0) {
    if (epics_loader_named()) FAIL() << "EPICS_DBCHECK=" << loader.string() << " is no program";
    GTEST_SKIP() << "EPICS base's loader " << loader.string()
                 << " is absent (set EPICS_DBCHECK to the dbcheck program): not loaded here";
  }
  TempDir tmp;
  tmp.write("a.gvl", kEarlier);
  tmp.write("my b.gvl", variables(input_variable("K1VAC_D")));
  ASSERT_EQ(run_in(tmp.path, "\"$GVL2DB\" --header --out-links -o out.db a.gvl 'my b.gvl'").status,
            0);
  // Makes sure the header is at the very start of the file; otherwise the load below would prove
  // nothing about it.
  ASSERT_EQ(read_file(tmp.path / "out.db").rfind("# gvl2db ", 0), 0u);
  RunResult loaded = run_in(tmp.path, shell_quote(loader.string()) + " out.db");
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  // Looks for channels of both inputs in what the loader prints, since exit status 0 alone would
  // not show that the records after the header lines were read.
  for (const char* name : {"K1:VAC-A", "K1:VAC-B", "K1:VAC-C", "K1:VAC-D"}) {
    EXPECT_NE(loaded.out.find(std::string("{\"name\": \"") + name + "\""), std::string::npos)
        << name << "\n"
        << loaded.out;
  }
}

}  // namespace
}  // namespace gvl2db
