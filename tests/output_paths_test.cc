// The real binary in a shell, where an output path and the shell's own
// redirections meet: a path to the file the standard output or error
// already writes to, a standard output that is the input or a definition
// file, and inputs that never end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "run_command.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

const char kInput[] = "K1VAC_Valve : BOOL; (*~ (OPC : 1 : valve) *)\n";
const char kGenerated[] = "Generated 1 EPICS datbase records.\n";

// The database of kInput, as a run writes it to a new file.
std::string database_of_input(const TempDir& tmp) {
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl reference.db");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string db = read_file(tmp.path / "reference.db");
  fs::remove(tmp.path / "reference.db");
  EXPECT_NE(db.find("record(bo,\"K1:VAC-VALVE\")"), std::string::npos) << db;
  return db;
}

// The names in `dir`, sorted, joined by spaces.
std::string names_in_folder(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
  return joined;
}

struct FileId {
  ino_t inode = 0;
  uid_t owner = 0;
};

FileId id_of(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return {st.st_ino, st.st_uid};
}

// A path that reaches the file of the standard output or error, or
// /dev/fd/N of another open descriptor, is written through that descriptor: what the shell wrote
// before and after stays, the file is the same file (same inode, same owner), nothing is truncated.
TEST(OutputPaths, TheFileOfTheStandardOutputOrErrorIsWrittenThroughIt) {
  TempDir tmp;
  tmp.write("in.gvl", kInput);
  const std::string db = database_of_input(tmp);
  struct Case {
    const char* path;
    const char* redirect;  // of the group { echo A; gvl2db in.gvl PATH; echo B; }
    bool to_error;         // the echoes go to the standard error (to 3 with 3>)
  } cases[] = {
      {"/dev/stdout", ">log", false},
      {"/dev/fd/1", ">log", false},
      {"/proc/self/fd/1", ">log", false},
      {"/dev/stdout", ">>log", false},
      {"log", ">>log", false},
      {"/dev/stderr", "2>log", true},
      {"/dev/fd/2", "2>>log", true},
      {"/proc/self/fd/2", "2>log", true},
      {"/dev/fd/3", "3>log", false},
      {"/proc/self/fd/3", "3>>log", false},
      // Opened to read and write, at offset 0 of a longer file: written over
      // its start, the rest left as it was.
      {"/dev/stdout", "1<>log", false},
      {"/dev/fd/3", "3<>log", false},
  };
  // Longer than what the runs write over it.
  const std::string old_log = "before\n" + std::string(db.size() + 100, '.') + "\nend\n";
  for (const Case& c : cases) {
    const std::string shown = std::string(c.path) + " " + c.redirect;
    const bool read_write = std::string(c.redirect).find("<>") != std::string::npos;
    tmp.write("log", read_write ? old_log : "before\n");
    // As root the log is given to another user: a replaced file would be root's.
    if (geteuid() == 0) {
      ASSERT_EQ(chown((tmp.path / "log").c_str(), 65534, 65534), 0);
    }
    const FileId before = id_of(tmp.path / "log");
    const bool fd3 = c.redirect[0] == '3';
    const std::string echo = c.to_error ? " >&2" : fd3 ? " >&3" : "";
    RunResult r = run_in(tmp.path, std::string("{ echo A") + echo + "; \"$GVL2DB\" in.gvl " +
                                       c.path + "; echo B" + echo + "; } " + c.redirect);
    EXPECT_EQ(r.status, 0) << shown;
    const bool appended = std::string(c.redirect).find(">>") != std::string::npos;
    std::string expected = std::string(appended ? "before\n" : "") + "A\n" + db +
                           (c.to_error ? kGenerated : "") + "B\n";
    if (read_write) expected += old_log.substr(expected.size());
    EXPECT_EQ(read_file(tmp.path / "log"), expected) << shown;
    EXPECT_EQ(r.err, c.to_error ? "" : kGenerated) << shown;
    const FileId after = id_of(tmp.path / "log");
    EXPECT_EQ(after.inode, before.inode) << shown << ": the log was replaced";
    EXPECT_EQ(after.owner, before.owner) << shown;
    EXPECT_EQ(names_in_folder(tmp.path), "in.gvl log") << shown;
  }
}

// A run started with a standard descriptor closed: the files it opens
// cannot take descriptor 0, 1 or 2, so a database file gets none of the
// messages (more than the 64 KiB held before they are written) and a closed
// standard output none of the database; what was meant for a closed one
// stays an error.
TEST(OutputPaths, ClosedStandardDescriptorsAreTakenByNoFile) {
  TempDir tmp;
  tmp.write("in.gvl", kInput);
  std::string noisy = "VAR_GLOBAL\n";
  for (int i = 0; i < 3000; ++i) {
    noisy +=
        "  K1VAC_V" + std::to_string(10000 + i) + " : BOOL; (*~ (OPC : 1 : v) *) (*& FOO:1 *)\n";
  }
  tmp.write("noisy.gvl", noisy + "END_VAR\n");
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" noisy.gvl reference.db");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_GT(r.err.size(), size_t{100000});
  const std::string reference = read_file(tmp.path / "reference.db");
  const char kToStdout[] = "WARNING: No output file specified, writing to stdout\n";
  const char kUnwritten[] = "ERROR: Unable to write EPICS database to the standard output.\n";
  struct Case {
    std::string command;
    int status;
    std::string err;  // for the runs whose standard error is open
    bool written;     // out.db holds the database
  } cases[] = {
      {"\"$GVL2DB\" noisy.gvl out.db 2>&-", 0, "", true},
      {"\"$GVL2DB\" noisy.gvl out.db <&- >&- 2>&-", 0, "", true},
      {"\"$GVL2DB\" --strict noisy.gvl out.db 2>&-", 2, "", false},
      {"\"$GVL2DB\" in.gvl >&-", 1, std::string(kToStdout) + kUnwritten, false},
      {"\"$GVL2DB\" --strict --out-links in.gvl >&-", 1, std::string(kToStdout) + kUnwritten,
       false},
      {"\"$GVL2DB\" in.gvl - >&-", 1, kUnwritten, false},
      {"\"$GVL2DB\" in.gvl /dev/stdout >&-", 1,
       "ERROR: Output file /dev/stdout does not exist. Aborting.\n", false},
      {"\"$GVL2DB\" in.gvl /proc/self/fd/1 >&-", 1,
       "ERROR: Output file /proc/self/fd/1 does not exist. Aborting.\n", false},
      {"\"$GVL2DB\" --help >&-", 1, "", false},
      {"\"$GVL2DB\" - out.db <&-", 1,
       "ERROR: TwinCAT global variables file  -  does not exist. Aborting.\n", false},
      {"\"$GVL2DB\" -o out.db in.gvl /dev/stdin <&-", 1,
       "ERROR: TwinCAT global variables file  /dev/stdin  does not exist. Aborting.\n", false},
  };
  for (const Case& c : cases) {
    r = run_in(tmp.path, c.command);
    EXPECT_EQ(r.status, c.status) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    EXPECT_EQ(r.out, "") << c.command;
    EXPECT_EQ(fs::exists(tmp.path / "out.db"), c.written) << c.command;
    if (c.written) {
      EXPECT_TRUE(read_file(tmp.path / "out.db") == reference) << c.command;
    }
    fs::remove(tmp.path / "out.db");
    EXPECT_EQ(names_in_folder(tmp.path), "in.gvl noisy.gvl reference.db") << c.command;
  }
}

// The standard output, when the database goes there, must not be the input
// ("-" is its name in the message); the --dbd file and every file it
// includes must not be the database either. Each is refused before anything
// is written, and the file stays as it was.
TEST(OutputPaths, TheDatabaseIsNeitherTheInputNorADefinitionFile) {
  TempDir tmp;
  tmp.write("in.gvl", kInput);
  tmp.write("site.dbd", "include \"menus.dbd\"\n");
  tmp.write("menus.dbd", "menu(m) { choice(m0, \"A\") }\n");
  const char kSame[] =
      "ERROR: TwinCAT global variables file in.gvl and EPICS database file - are the same file. "
      "Aborting.\n";
  struct Case {
    std::string command;
    std::string err;
  } cases[] = {
      {"\"$GVL2DB\" in.gvl >>in.gvl", kSame},
      {"\"$GVL2DB\" in.gvl - >>in.gvl", kSame},
      {"\"$GVL2DB\" in.gvl - 1<>in.gvl", kSame},
      {"\"$GVL2DB\" in.gvl /dev/stdout >>in.gvl",
       "ERROR: TwinCAT global variables file in.gvl and EPICS database file /dev/stdout are the "
       "same file. Aborting.\n"},
      {"\"$GVL2DB\" - <in.gvl >>in.gvl",
       "ERROR: TwinCAT global variables file - and EPICS database file - are the same file. "
       "Aborting.\n"},
      {"\"$GVL2DB\" --dbd site.dbd in.gvl - >>site.dbd",
       "ERROR: EPICS database definition file site.dbd and EPICS database file - are the same "
       "file. Aborting.\n"},
      {"\"$GVL2DB\" --dbd site.dbd in.gvl menus.dbd",
       "ERROR: EPICS database definition file menus.dbd and EPICS database file menus.dbd are "
       "the same file. Aborting.\n"},
      {"\"$GVL2DB\" --dbd site.dbd in.gvl >>menus.dbd",
       "ERROR: EPICS database definition file menus.dbd and EPICS database file - are the same "
       "file. Aborting.\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_in(tmp.path, c.command);
    EXPECT_EQ(r.status, 1) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    EXPECT_EQ(read_file(tmp.path / "in.gvl"), kInput) << c.command;
    EXPECT_EQ(read_file(tmp.path / "site.dbd"), "include \"menus.dbd\"\n") << c.command;
    EXPECT_EQ(read_file(tmp.path / "menus.dbd"), "menu(m) { choice(m0, \"A\") }\n") << c.command;
  }
  // Another file as the standard output is no refusal.
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" --dbd site.dbd in.gvl >>other.db");
  EXPECT_EQ(r.status, 0) << r.err;
}

// With several inputs each one is checked against the database: the
// standard output that the database goes to must be none of them, nor the
// standard input given as "-" among them, nor a list that a PLC project
// names; a file named with -o must not be the standard input either. The
// refusal names the input that is the output, and every file stays as it
// was.
TEST(OutputPaths, NoneOfSeveralInputsIsTheDatabase) {
  TempDir tmp;
  const std::string kList =
      "<?xml version=\"1.0\"?><TcPlcObject><GVL><Declaration><![CDATA["
      "K1VAC_List : BOOL; (*~ (OPC : 1 : x) *)]]></Declaration></GVL></TcPlcObject>\n";
  const std::string kProject =
      "<Project><ItemGroup><Compile Include=\"GVLs\\L.TcGVL\" /></ItemGroup></Project>\n";
  const std::string kOther = "K1VAC_Other : BOOL; (*~ (OPC : 1 : other) *)\n";
  auto refusal = [](const char* input, const char* database) {
    return std::string("ERROR: TwinCAT global variables file ") + input +
           " and EPICS database file " + database + " are the same file. Aborting.\n";
  };
  struct Case {
    std::string command;
    std::string err;
  } cases[] = {
      {"\"$GVL2DB\" -o - other.gvl - <in.gvl >>in.gvl", refusal("-", "-")},
      {"\"$GVL2DB\" --strict -o - - other.gvl <in.gvl 1<>other.gvl", refusal("other.gvl", "-")},
      {"\"$GVL2DB\" -o - other.gvl in.gvl >>in.gvl", refusal("in.gvl", "-")},
      {"\"$GVL2DB\" -o old.db other.gvl - <old.db", refusal("-", "old.db")},
      {"\"$GVL2DB\" -o - other.gvl P/P.plcproj >>P/GVLs/L.TcGVL", refusal("P/GVLs/L.TcGVL", "-")},
      {"\"$GVL2DB\" P/P.plcproj >>P/GVLs/L.TcGVL", refusal("P/GVLs/L.TcGVL", "-")},
      {"\"$GVL2DB\" -o - P/P.plcproj other.gvl >>P/P.plcproj", refusal("P/P.plcproj", "-")},
  };
  for (const Case& c : cases) {
    tmp.write("in.gvl", kInput);
    tmp.write("other.gvl", kOther);
    tmp.write("old.db", kOther);
    tmp.write("P/P.plcproj", kProject);
    tmp.write("P/GVLs/L.TcGVL", kList);
    RunResult r = run_in(tmp.path, c.command);
    EXPECT_EQ(r.status, 1) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    EXPECT_EQ(read_file(tmp.path / "in.gvl"), kInput) << c.command;
    EXPECT_EQ(read_file(tmp.path / "other.gvl"), kOther) << c.command;
    EXPECT_EQ(read_file(tmp.path / "old.db"), kOther) << c.command;
    EXPECT_EQ(read_file(tmp.path / "P/P.plcproj"), kProject) << c.command;
    EXPECT_EQ(read_file(tmp.path / "P/GVLs/L.TcGVL"), kList) << c.command;
  }
  // The same inputs with the database elsewhere are no refusal.
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" -o - other.gvl - P/P.plcproj <in.gvl >>new.db");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Generated 3 EPICS datbase records.\n");
}

// An input that never ends is read to 1 GiB past the 16 MiB cap, and the
// length warning gives what was read. (A device of the test's own gives
// the zero bytes; `timeout` ends a run that would not end by itself.)
TEST(OutputPaths, AnEndlessInputEnds) {
  TempDir tmp;
  const std::string kTruncated =
      "WARNING: Input file length 1090519040 larger than maximum allowed (16777216). Truncated.\n";
  RunResult r = run_in(tmp.path, "yes K1VAC_X | timeout 60 \"$GVL2DB\" - out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kTruncated + "Generated 0 EPICS datbase records.\n");
  if (!tmp.make_device("zero", 1, 5)) GTEST_SKIP() << "not root: no zero device can be made";
  r = run_in(tmp.path, "timeout 60 \"$GVL2DB\" zero out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kTruncated +
                       "WARNING: Zero byte at line 1 (byte 0) of TwinCAT global variables file "
                       "zero; the text after it is not scanned.\n"
                       "Generated 0 EPICS datbase records.\n");
  // UTF-16 (a byte order mark, then zero units): 1 GiB of the stream read,
  // converted to half as many bytes.
  r = run_in(tmp.path, "{ printf '\\377\\376'; cat zero; } | timeout 60 \"$GVL2DB\" - out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "WARNING: Input file length 545259519 larger than maximum allowed (16777216). "
            "Truncated.\n"
            "WARNING: Zero byte at line 1 (byte 0) of TwinCAT global variables file -; the text "
            "after it is not scanned.\n"
            "Generated 0 EPICS datbase records.\n");
}

}  // namespace
}  // namespace gvl2db
