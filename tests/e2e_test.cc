// End-to-end tests: the real binary on fixture files, comparing standard
// output, standard error, exit status and the output file byte for byte.
//
// Each folder in tests/cases is one case:
//   args             the command line; IN stands for input.gvl, OUT for out.db
//   input.gvl        the input (optional); any other file (a .dbd, an
//                    out.db that a failed run must keep) or folder (of a PLC
//                    project) is copied beside it
//   expected.stdout  expected.stderr  expected.status  expected.db
// A missing expected file means empty output, status 0, and no out.db.
// GVL2DB_UPDATE=1 rewrites the expected files from what the binary does,
// and then fails the case: a run with it set can never pass, so a variable
// left exported by mistake cannot hide a change.
//
// Inputs too large or too odd to commit (16 MiB, a sparse 3 GiB file, a
// pipe, a full device) are made by the tests below the table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "output_checker.h"
#include "run_command.h"
#include "scan_check.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(GVL2DB_SOURCE_DIR) / "tests" / "cases";

// The database is well formed, and holds as many records as the run reports.
void expect_well_formed(const std::string& db, const std::string& err, bool definitions = false) {
  DatabaseCheck check = check_database(db, definitions ? kDefinedDescLength : 28);
  EXPECT_TRUE(check.ok) << check.error;
  const std::string tag = "Generated ";
  size_t at = err.rfind(tag);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::to_string(check.records.size()),
            err.substr(at + tag.size(), err.find(' ', at + tag.size()) - at - tag.size()));
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCases)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, MatchesExpectedFiles) {
  const fs::path dir = kCases / GetParam();
  TempDir tmp;
  // The input and any other file the case holds (a .dbd) go beside the run.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "args" && name.rfind("expected.", 0) != 0) {
      fs::copy(entry.path(), tmp.path / name, fs::copy_options::recursive);
    }
  }
  std::istringstream words(read_file(dir / "args"));
  std::string command = "\"$GVL2DB\"";
  for (std::string w; words >> w;) {
    if (w == "IN") w = "input.gvl";
    if (w == "OUT") w = "out.db";
    command += ' ';
    command += shell_quote(w);
  }
  RunResult r = run_in(tmp.path, command);
  const bool has_db = fs::exists(tmp.path / "out.db");
  const std::string db = has_db ? read_file(tmp.path / "out.db") : "";

  if (std::getenv("GVL2DB_UPDATE") != nullptr) {
    auto keep = [&](const char* name, const std::string& text, bool wanted) {
      if (wanted)
        write_file(dir / name, text);
      else
        fs::remove(dir / name);
    };
    keep("expected.stdout", r.out, !r.out.empty());
    keep("expected.stderr", r.err, !r.err.empty());
    keep("expected.status", std::to_string(r.status) + "\n", r.status != 0);
    keep("expected.db", db, has_db);
    FAIL() << "GVL2DB_UPDATE is set: rewrote the expected files of " << dir
           << "; review the diff and run again without it";
  }
  auto expected = [&](const char* name) {
    return fs::exists(dir / name) ? read_file(dir / name) : std::string();
  };
  EXPECT_EQ(r.out, expected("expected.stdout"));
  EXPECT_EQ(r.err, expected("expected.stderr"));
  const std::string status = expected("expected.status");
  EXPECT_EQ(r.status, status.empty() ? 0 : std::atoi(status.c_str()));
  EXPECT_EQ(has_db, fs::exists(dir / "expected.db"));
  EXPECT_EQ(db, expected("expected.db"));
  // A run that failed wrote no database of its own.
  if (r.status == 0 && r.err.find("Generated ") != std::string::npos) {
    const std::string args = read_file(dir / "args");
    const bool definitions =
        args.find("--strict") != std::string::npos || args.find("--dbd") != std::string::npos;
    expect_well_formed(has_db ? db : r.out, r.err, definitions);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Fixture, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

// ---- Inputs made at run time ----

const std::string kRecordText =
    "X1ABC_Pump : BOOL; (*~ (OPC : 1 : published) *) (*& DESC:\"Main pump\" *)\n";
const std::string kRecordBlock =
    "record(bo,\"X1:ABC-PUMP\") {\n"
    "\tfield(SCAN,\"Passive\")\n"
    "\tfield(DOL,\"@opc.X1ABC_Pump\")\n"
    "\tfield(DTYP,\"opc\")\n"
    "\tfield(TSE,\"-2\")\n"
    "\tfield(PINI,\"0\")\n"
    "\tfield(DESC,\"Main pump\")\n"
    "}\n";

// N numbered copies of one declaration, and of the block each gives: a
// database of several MiB, many times the writer's block, built without the
// writer.
struct NumberedRecords {
  std::string input;
  std::string database;
};

NumberedRecords numbered_records(int count) {
  NumberedRecords r;
  r.input = "VAR_GLOBAL\n";
  for (int i = 0; i < count; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "%06d", i);
    r.input += std::string("  X1ABC_P") + n +
               " AT %Q* : REAL; (*~ (OPC : 1 : published) (OPC_PROP[0100] : mbar : unit) *)\n"
               "    (*& DESC:\"Pump " +
               n + "\" PREC:3 *)\n";
    r.database += std::string("record(ao,\"X1:ABC-P") + n +
                  "\") {\n"
                  "\tfield(SCAN,\"Passive\")\n"
                  "\tfield(DOL,\"@opc.X1ABC_P" +
                  n +
                  "\")\n"
                  "\tfield(DTYP,\"opc\")\n"
                  "\tfield(TSE,\"-2\")\n"
                  "\tfield(PINI,\"0\")\n"
                  "\tfield(EGU,\"mbar\")\n"
                  "\tfield(DESC,\"Pump " +
                  n +
                  "\")\n"
                  "\tfield(PREC,\"3\")\n"
                  "}\n";
  }
  r.input += "END_VAR\n";
  return r;
}

// On a full disk: a private full device (1, 7) in the test's folder.
TEST(Driver, FailedWritesAreFailures) {
  TempDir tmp;
  if (!tmp.make_device("full", 1, 7)) GTEST_SKIP() << "not root: no full device can be made";
  write_file(tmp.path / "in.gvl", kRecordText);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to write EPICS database file full.\n");
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl >full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "WARNING: No output file specified, writing to stdout\n"
            "ERROR: Unable to write EPICS database to the standard output.\n");
  // A database larger than the writer's block fails in the writes before
  // the last one, not only when the file is closed.
  write_file(tmp.path / "large.gvl", numbered_records(20000).input);
  r = run_in(tmp.path, "\"$GVL2DB\" large.gvl full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to write EPICS database file full.\n");
  EXPECT_TRUE(fs::is_character_file(tmp.path / "full"));
}

// Whether this build runs under AddressSanitizer (GCC says so with
// __SANITIZE_ADDRESS__, clang only through __has_feature). The tests and the
// program are built with the same options.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(Driver, ReportsAnAllocationThatFails) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
  }
  TempDir tmp;
  write_file(tmp.path / "big.gvl", std::string(16 * 1024 * 1024, ' '));
  RunResult r = run_in(tmp.path, "ulimit -v 12000 && \"$GVL2DB\" big.gvl out.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ERROR: Not enough memory to read TwinCAT global variables file big.gvl. Aborting.\n");
  EXPECT_FALSE(fs::exists(tmp.path / "out.db"));
  // A --strict run holds its database for the standard output in memory:
  // when that runs out, it says so and writes nothing (a plain run, which
  // writes as it goes, needs no more memory than before).
  write_file(tmp.path / "many.gvl", numbered_records(60000).input);
  r = run_in(tmp.path, "ulimit -v 30000 && \"$GVL2DB\" --strict --out-links many.gvl >many.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "WARNING: No output file specified, writing to stdout\n"
            "ERROR: Not enough memory to hold the EPICS database for the standard output. "
            "Aborting.\n");
  EXPECT_EQ(read_file(tmp.path / "many.db"), "");
  r = run_in(tmp.path, "ulimit -v 30000 && \"$GVL2DB\" many.gvl - >many.db");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(read_file(tmp.path / "many.db") == numbered_records(60000).database);
}

// Every allocation that fails, wherever it is, ends the run in one place:
// the ERROR names the output, exit status 1, the old database kept and no
// temporary file left (never the C++ library's abort, exit status 134).
TEST(Driver, EveryAllocationThatFailsEndsTheRunInOnePlace) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
  }
  TempDir tmp;
  const std::string kOld = "the old database\n";
  const std::string kNoMemory =
      "ERROR: Not enough memory to write EPICS database file out.db. Aborting.\n";
  // Record definitions larger than the limit: the reader's text grows
  // through the standard library.
  write_file(tmp.path / "big.dbd", std::string(30000, '#') + std::string(30 << 20, '\n'));
  write_file(tmp.path / "in.gvl", kRecordText);
  write_file(tmp.path / "out.db", kOld);
  RunResult r = run_in(tmp.path, "ulimit -v 20000 && \"$GVL2DB\" --dbd big.dbd in.gvl out.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kNoMemory);
  r = run_in(tmp.path, "ulimit -v 20000 && \"$GVL2DB\" --dbd big.dbd in.gvl >out.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ERROR: Not enough memory to hold the EPICS database for the standard output. "
            "Aborting.\n");
  fs::remove(tmp.path / "big.dbd");
  write_file(tmp.path / "out.db", kOld);
  // 350,000 channel names, at limits from too small to read the input to
  // enough for the whole run: each run ends whole or with its ERROR, the
  // old file kept; the channel names' index and the writer's block run out
  // on the way, while the temporary file is open.
  std::string names = "VAR_GLOBAL\n";
  for (int i = 0; i < 350000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "  A1B_C%07d : BOOL; (*~ (OPC : 1 : x) *)\n", i);
    names += line;
  }
  write_file(tmp.path / "names.gvl", names + "END_VAR\n");
  const std::string kReadFailed =
      "ERROR: Not enough memory to read TwinCAT global variables file names.gvl. Aborting.\n";
  int ended_writing = 0;
  for (int limit = 14000; limit <= 40000; limit += 2000) {
    const std::string shown = "ulimit -v " + std::to_string(limit);
    r = run_in(tmp.path, shown + " && \"$GVL2DB\" names.gvl out.db");
    const size_t last = r.err.rfind('\n', r.err.size() - 2);
    const std::string last_line = r.err.substr(last == std::string::npos ? 0 : last + 1);
    if (r.status == 0) {
      EXPECT_EQ(last_line, "Generated 350000 EPICS datbase records.\n") << shown;
      EXPECT_EQ(read_file(tmp.path / "out.db").substr(0, 7), "record(") << shown;
      write_file(tmp.path / "out.db", kOld);
    } else {
      EXPECT_EQ(r.status, 1) << shown << "\n" << last_line;
      EXPECT_TRUE(last_line == kReadFailed || last_line == kNoMemory) << shown << ": " << last_line;
      ended_writing += last_line == kNoMemory ? 1 : 0;
      EXPECT_EQ(read_file(tmp.path / "out.db"), kOld) << shown;
    }
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(tmp.path)) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 3u) << shown << ": a temporary file is left";
  }
  EXPECT_GT(ended_writing, 0);
}

// A file named inside another file (a PLC project's list, a .dbd include)
// is opened without blocking and must be a regular file: a FIFO there hung
// the run. The run ends before the output is opened. A FIFO named on the
// command line is still read. Each run has a time limit, so that a run
// that blocks fails rather than hangs.
TEST(Driver, FilesNamedInsideFilesMustBeRegularFiles) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  write_file(tmp.path / "out.db", "the old database\n");
  fs::create_directories(tmp.path / "PLC1" / "GVLs");
  fs::create_directories(tmp.path / "PLC1" / "Folder.TcGVL");
  ASSERT_EQ(mkfifo((tmp.path / "PLC1" / "GVLs" / "Pipe.TcGVL").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((tmp.path / "pipe.dbd").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((tmp.path / "cmd.fifo").c_str(), 0600), 0);
  write_file(tmp.path / "PLC1" / "GVLs" / "Plain.TcGVL", kRecordText);
  const bool device = tmp.make_device("zero.TcGVL", 1, 5);
  auto project = [&](const std::string& name, const std::string& include) {
    write_file(tmp.path / "PLC1" / name,
               "<Project><ItemGroup><Compile Include=\"GVLs\\Plain.TcGVL\"/>"
               "<Compile Include=\"" +
                   include + "\"/></ItemGroup></Project>\n");
  };
  project("Pipe.plcproj", "GVLs\\Pipe.TcGVL");
  project("Folder.plcproj", "Folder.TcGVL");
  project("Device.plcproj", "../zero.TcGVL");
  write_file(tmp.path / "site.dbd", "include \"pipe.dbd\"\n");
  struct Case {
    std::string command;
    std::string err;
  } cases[] = {
      {"-o out.db PLC1/Pipe.plcproj",
       "ERROR: TwinCAT global variables file PLC1/GVLs/Pipe.TcGVL is not a regular file. "
       "Aborting.\n"},
      {"-o out.db PLC1/Folder.plcproj",
       "ERROR: TwinCAT global variables file PLC1/Folder.TcGVL is not a regular file. "
       "Aborting.\n"},
      {"-o out.db PLC1/Device.plcproj",
       "ERROR: TwinCAT global variables file PLC1/../zero.TcGVL is not a regular file. "
       "Aborting.\n"},
      {"--dbd site.dbd in.gvl out.db",
       "ERROR: EPICS database definition file pipe.dbd is not a regular file. Aborting.\n"},
  };
  for (const Case& c : cases) {
    if (!device && c.command.find("Device") != std::string::npos) continue;
    RunResult r = run_in(tmp.path, "timeout 20 \"$GVL2DB\" " + c.command);
    EXPECT_EQ(r.status, 1) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
    EXPECT_EQ(read_file(tmp.path / "out.db"), "the old database\n") << c.command;
  }
  // Named on the command line, a FIFO is read (and so is a --dbd FIFO).
  RunResult r =
      run_in(tmp.path, "cat in.gvl >cmd.fifo & timeout 20 \"$GVL2DB\" cmd.fifo new.db; wait");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(tmp.path / "new.db"), kRecordBlock);
  write_file(tmp.path / "menus.dbd", "menu(m) { choice(m0, \"A\") }\n");
  r = run_in(
      tmp.path,
      "cat menus.dbd >pipe.dbd & timeout 20 \"$GVL2DB\" --dbd pipe.dbd in.gvl new2.db; wait");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(tmp.path / "new2.db"), kRecordBlock);
}

// A PLC project whose lists hold more than 1 GiB together is refused
// before any of them is read; exactly 1 GiB is read (each list cut at
// 16 MiB). The lists are sparse files: no disk is used.
TEST(Driver, AProjectsListsHoldAtMostOneGiB) {
  TempDir tmp;
  write_file(tmp.path / "Big.plcproj",
             "<Project><Compile Include=\"A.TcGVL\"/><Compile Include=\"B.TcGVL\"/></Project>\n");
  write_file(tmp.path / "A.TcGVL", kRecordText);
  write_file(tmp.path / "B.TcGVL", "");
  fs::resize_file(tmp.path / "A.TcGVL", 512u << 20);
  fs::resize_file(tmp.path / "B.TcGVL", (512u << 20) + 1);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" -o out.db Big.plcproj");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ERROR: The files of PLC project Big.plcproj hold 1073741825 bytes, more than "
            "1073741824. Aborting.\n");
  EXPECT_FALSE(fs::exists(tmp.path / "out.db"));
  fs::resize_file(tmp.path / "B.TcGVL", 512u << 20);
  r = run_in(tmp.path, "\"$GVL2DB\" -o out.db Big.plcproj");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(tmp.path / "out.db"), kRecordBlock);
  // A type file the project lists counts too.
  write_file(tmp.path / "Big.plcproj",
             "<Project><Compile Include=\"A.TcGVL\"/><Compile Include=\"B.TcGVL\"/>"
             "<Compile Include=\"C.TcDUT\"/></Project>\n");
  write_file(tmp.path / "C.TcDUT", "");
  fs::resize_file(tmp.path / "C.TcDUT", 1);
  r = run_in(tmp.path, "\"$GVL2DB\" -o out2.db Big.plcproj");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ERROR: The files of PLC project Big.plcproj hold 1073741825 bytes, more than "
            "1073741824. Aborting.\n");
}

// The large database reaches a file, a pipe and a standard output
// redirected to a file whole and in order, as the same scan in memory does.
TEST(Driver, LargeDatabasesArriveWhole) {
  const int kRecords = 40000;
  const NumberedRecords records = numbered_records(kRecords);
  const std::string& input = records.input;
  const std::string& expected = records.database;
  ASSERT_GT(expected.size(), size_t{7} << 20);
  const std::string summary = "Generated " + std::to_string(kRecords) + " EPICS datbase records.\n";
  const std::string to_stdout = "WARNING: No output file specified, writing to stdout\n" + summary;

  const InMemoryScan memory = scan_in_memory(input);
  EXPECT_EQ(memory.records, kRecords);
  EXPECT_EQ(memory.messages, "");
  EXPECT_TRUE(memory.database == expected) << "the scan in memory";

  TempDir tmp;
  write_file(tmp.path / "in.gvl", input);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, summary);
  EXPECT_TRUE(read_file(tmp.path / "out.db") == expected) << "through a file";
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl | cat");
  EXPECT_EQ(r.err, to_stdout);
  EXPECT_TRUE(r.out == expected) << "through a pipe";
  r = run_in(tmp.path, "\"$GVL2DB\" - <in.gvl");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, to_stdout);
  EXPECT_TRUE(r.out == expected) << "through the standard output, redirected to a file";
}

TEST(Driver, ReadsPipesAndStandardInput) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  const std::string summary = "Generated 1 EPICS datbase records.\n";
  RunResult r = run_in(tmp.path, "cat in.gvl | \"$GVL2DB\" - out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, summary);
  EXPECT_EQ(read_file(tmp.path / "out.db"), kRecordBlock);
  // Standard input in, standard output out.
  r = run_in(tmp.path, "\"$GVL2DB\" - < in.gvl");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kRecordBlock);
  EXPECT_EQ(r.err, "WARNING: No output file specified, writing to stdout\n" + summary);
  r = run_in(tmp.path, "\"$GVL2DB\" /dev/stdin out2.db < in.gvl");
  EXPECT_EQ(r.err, summary);
  EXPECT_EQ(read_file(tmp.path / "out2.db"), kRecordBlock);
  // A file whose reported size is 0 is still read whole: the zero byte
  // after the program's path is seen.
  r = run_in(tmp.path, "\"$GVL2DB\" /proc/self/cmdline out3.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "WARNING: Zero byte at line 1 (byte " +
                       std::to_string(std::string(GVL2DB_BINARY).size()) +
                       ") of TwinCAT global variables file /proc/self/cmdline; the text after it "
                       "is not scanned.\nGenerated 0 EPICS datbase records.\n");
}

TEST(Driver, TruncatesAt16MiB) {
  TempDir tmp;
  // The record's OPC comment ends exactly at byte 16777216; one byte more is
  // cut, and the last byte decides whether the comment is closed.
  const size_t limit = 16777216;
  std::string text = kRecordText.substr(0, kRecordText.find(" (*&"));
  std::string padded = std::string(limit - text.size(), ' ') + text;
  write_file(tmp.path / "exact.gvl", padded);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" exact.gvl out.db");
  EXPECT_EQ(r.err, "Generated 1 EPICS datbase records.\n");

  std::string longer = std::string(limit - text.size() + 1, ' ') + text;
  write_file(tmp.path / "longer.gvl", longer);
  r = run_in(tmp.path, "\"$GVL2DB\" longer.gvl out.db");
  EXPECT_EQ(r.status, 0);
  const std::string cut_comment =
      "WARNING: Input file length 16777217 larger than maximum allowed (16777216). "
      "Truncated.\nWARNING: Comment opened at line 1 of TwinCAT global variables file ";
  EXPECT_EQ(r.err, cut_comment + "longer.gvl is not closed.\nGenerated 0 EPICS datbase records.\n");
  EXPECT_EQ(read_file(tmp.path / "out.db"), "");
  r = run_in(tmp.path, "cat longer.gvl | \"$GVL2DB\" - out.db");
  EXPECT_EQ(r.err, cut_comment + "- is not closed.\nGenerated 0 EPICS datbase records.\n");

  // In the gcc form the length warning points at the first byte cut off,
  // the open comment at its opening; the standard input is named <stdin>.
  r = run_in(tmp.path, "cat longer.gvl | \"$GVL2DB\" --diagnostics=gcc - out.db");
  const std::string opened = std::to_string(longer.find("(*") + 1);
  EXPECT_EQ(r.err,
            "<stdin>:1:16777217: WARNING: Input file length 16777217 larger than maximum allowed "
            "(16777216). Truncated.\n<stdin>:1:" +
                opened +
                ": WARNING: Comment opened at line 1 of TwinCAT global variables file - is not "
                "closed.\nGenerated 0 EPICS datbase records.\n");

  // Declarations past the cap are lost: a --strict run fails, and the
  // database file stays as it was.
  write_file(tmp.path / "lost.gvl",
             kRecordText + std::string(limit - kRecordText.size(), ' ') + kRecordText);
  r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links lost.gvl out.db");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "WARNING: Input file length " + std::to_string(limit + kRecordText.size()) +
                " larger than maximum allowed (16777216). Truncated.\n"
                "Generated 1 EPICS datbase records.\n"
                "ERROR: Strict run failed (records refused: 0, check warnings: 1); out.db left "
                "as it was.\n");
  EXPECT_EQ(read_file(tmp.path / "out.db"), "");
}

TEST(Driver, SparseThreeGiBFileReportsItsTrueLength) {
  TempDir tmp;
  {
    std::ofstream f(tmp.path / "huge.gvl", std::ios::binary);
    f << kRecordText;
    f.seekp(3221225472LL - 1);
    f.put(' ');
  }
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" huge.gvl out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "WARNING: Input file length 3221225472 larger than maximum allowed (16777216). "
            "Truncated.\nWARNING: Zero byte at line 2 (byte 72) of TwinCAT global variables file "
            "huge.gvl; the text after it is not scanned.\nGenerated 1 EPICS datbase records.\n");
  EXPECT_EQ(read_file(tmp.path / "out.db"), kRecordBlock);
}

TEST(Driver, RandomBytesNeverBreakTheOutput) {
  TempDir tmp;
  std::mt19937 rng(20261230);
  // Random bytes, weighted towards the characters the scanner reacts to.
  const std::string alphabet = "(*~&):;\" \n\tAT_X1abc[]0123456789";
  std::string text(16 * 1024 * 1024, '\0');
  for (char& c : text) {
    unsigned v = rng();
    char byte = static_cast<char>(v >> 16);
    c = (v & 3) ? alphabet[(v >> 8) % alphabet.size()] : (byte == 0 ? 1 : byte);
  }
  write_file(tmp.path / "random.gvl", text);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" random.gvl out.db");
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.back(), '\n');
  for (size_t at = 0, end; at < r.err.size(); at = end + 1) {
    end = r.err.find('\n', at);
    std::string line = r.err.substr(at, end - at);
    EXPECT_TRUE(line.rfind("ERROR: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0 ||
                line.rfind("Generated ", 0) == 0)
        << line;
  }
  expect_well_formed(read_file(tmp.path / "out.db"), r.err);
}

// Messages many times the size at which their queue is written reach the
// standard error once each and in order.
TEST(Driver, ManyMessagesArriveOnceAndInOrder) {
  const int kRecords = 3000;  // some 140 KB of warnings
  std::string input, expected;
  for (int i = 0; i < kRecords; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "%06d", i);
    input +=
        std::string("X1ABC_P") + n + " : BOOL; (*~ (OPC : 1 : published) *) (*& F" + n + ":1 *)\n";
    expected += std::string("WARNING: Unusual EPICS database field F") + n + ".\n";
  }
  expected += "Generated " + std::to_string(kRecords) + " EPICS datbase records.\n";
  TempDir tmp;
  write_file(tmp.path / "in.gvl", input);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.size(), expected.size());
  EXPECT_TRUE(r.err == expected);
}

// ---- UTF-16 input and the zero byte ----

// `ascii` as UTF-16LE after its byte order mark.
std::string utf16le(const std::string& ascii) {
  std::string s = "\xff\xfe";
  for (char c : ascii) {
    s += c;
    s += '\0';
  }
  return s;
}

TEST(Driver, Utf16IsConvertedBeforeTheCapApplies) {
  TempDir tmp;
  const size_t limit = 16777216;
  const std::string summary = "Generated 1 EPICS datbase records.\n";
  write_file(tmp.path / "le.gvl", utf16le(kRecordText));
  RunResult r = run_in(tmp.path, "cat le.gvl | \"$GVL2DB\" - out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, summary);
  EXPECT_EQ(read_file(tmp.path / "out.db"), kRecordBlock);

  // 32 MiB of UTF-16 that make exactly 16 MiB of text are read whole; one
  // character more is cut, and the warning gives the converted length.
  std::string text = kRecordText.substr(0, kRecordText.find(" (*&"));
  write_file(tmp.path / "exact.gvl", utf16le(std::string(limit - text.size(), ' ') + text));
  r = run_in(tmp.path, "\"$GVL2DB\" exact.gvl out.db");
  EXPECT_EQ(r.err, summary);
  write_file(tmp.path / "longer.gvl", utf16le(std::string(limit - text.size() + 1, ' ') + text));
  r = run_in(tmp.path, "cat longer.gvl | \"$GVL2DB\" - out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "WARNING: Input file length 16777217 larger than maximum allowed (16777216). "
            "Truncated.\nWARNING: Comment opened at line 1 of TwinCAT global variables file - is "
            "not closed.\nGenerated 0 EPICS datbase records.\n");

  // A lone surrogate past the cap still refuses the input, by its offset.
  std::string bad = utf16le(kRecordText + std::string(limit, ' ')) + std::string("\x00\xdc", 2);
  write_file(tmp.path / "bad.gvl", bad + utf16le("x").substr(2));
  r = run_in(tmp.path, "\"$GVL2DB\" bad.gvl new.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: TwinCAT global variables file bad.gvl is not valid UTF-16 (byte " +
                       std::to_string(bad.size() - 2) + "). Aborting.\n");
  EXPECT_FALSE(fs::exists(tmp.path / "new.db"));
}

TEST(Driver, ZeroByteIsReportedBeforeTheOutputIsOpened) {
  TempDir tmp;
  // Counted in the converted text: the BOM and the second byte of each unit
  // are not in it.
  write_file(tmp.path / "in.gvl", utf16le(std::string("a\nb\n\0c", 6)));
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl nodir/out.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "WARNING: Zero byte at line 3 (byte 4) of TwinCAT global variables file in.gvl; the "
            "text after it is not scanned.\n"
            "ERROR: Output file nodir/out.db does not exist. Aborting.\n");
}

// ---- The output file ----

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

fs::perms perms_of(const fs::path& p) {
  return fs::status(p).permissions();
}

const std::string kOldDb = "record(bo,\"X1:ABC-OLD\") {\n}\n";

TEST(OutputFile, RefusesToReplaceItsOwnInput) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  fs::create_directory(tmp.path / "sub");
  fs::create_hard_link(tmp.path / "in.gvl", tmp.path / "hard.db");
  fs::create_symlink("in.gvl", tmp.path / "soft.db");
  const std::set<std::string> before = names_in(tmp.path);
  const std::string outputs[] = {"in.gvl",  "./in.gvl", "sub/../in.gvl",
                                 "hard.db", "soft.db",  (tmp.path / "in.gvl").string()};
  for (const std::string& out : outputs) {
    RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl " + shell_quote(out));
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, "ERROR: TwinCAT global variables file in.gvl and EPICS database file " + out +
                         " are the same file. Aborting.\n");
    EXPECT_EQ(read_file(tmp.path / "in.gvl"), kRecordText) << out;
    EXPECT_EQ(names_in(tmp.path), before) << out;
  }
  // The standard streams count by what they are.
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" - soft.db < in.gvl");
  EXPECT_EQ(r.err,
            "ERROR: TwinCAT global variables file - and EPICS database file soft.db are the same "
            "file. Aborting.\n");
  r = run_in(tmp.path, "\"$GVL2DB\" hard.db - 1<>in.gvl");
  EXPECT_EQ(r.err,
            "ERROR: TwinCAT global variables file hard.db and EPICS database file - are the same "
            "file. Aborting.\n");
  EXPECT_EQ(read_file(tmp.path / "in.gvl"), kRecordText);
  // Checked before anything is read: an input that could not be read gives
  // this message only.
  write_file(tmp.path / "odd.gvl",
             "\xff\xfe"
             "A");
  r = run_in(tmp.path, "\"$GVL2DB\" odd.gvl odd.gvl");
  EXPECT_EQ(r.err,
            "ERROR: TwinCAT global variables file odd.gvl and EPICS database file odd.gvl are "
            "the same file. Aborting.\n");
}

// Records enough for 16 KiB and more of database.
std::string many_records() {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += "X1ABC_Pump" + std::to_string(i) + " : BOOL; (*~ (OPC : 1 : published) *)\n";
  }
  return text;
}

TEST(OutputFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempDir tmp;
  write_file(tmp.path / "big.gvl", many_records());
  write_file(tmp.path / "out.db", kOldDb);
  fs::permissions(tmp.path / "out.db", fs::perms(0640));
  const std::set<std::string> before = names_in(tmp.path);
  // The file-size limit makes a write fail midway with EFBIG.
  const std::string limited = "trap '' XFSZ; ulimit -f 16; \"$GVL2DB\" big.gvl ";
  RunResult r = run_in(tmp.path, limited + "out.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to write EPICS database file out.db.\n");
  EXPECT_EQ(read_file(tmp.path / "out.db"), kOldDb);
  EXPECT_EQ(perms_of(tmp.path / "out.db"), fs::perms(0640));
  EXPECT_EQ(names_in(tmp.path), before);
  r = run_in(tmp.path, limited + "new.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(names_in(tmp.path), before);
  // Where the limit's signal is not ignored it ends the program; the
  // temporary file goes first.
  r = run_in(tmp.path, "ulimit -f 16; \"$GVL2DB\" big.gvl out.db");
  EXPECT_EQ(r.status, 128 + SIGXFSZ);
  EXPECT_EQ(read_file(tmp.path / "out.db"), kOldDb);
  EXPECT_EQ(names_in(tmp.path), before);
  // Without the limit the same run replaces the file.
  r = run_in(tmp.path, "\"$GVL2DB\" big.gvl out.db");
  EXPECT_EQ(r.status, 0);
  expect_well_formed(read_file(tmp.path / "out.db"), r.err);
  EXPECT_EQ(r.err, "Generated 300 EPICS datbase records.\n");
  EXPECT_EQ(perms_of(tmp.path / "out.db"), fs::perms(0640));
  EXPECT_EQ(names_in(tmp.path), before);
}

TEST(OutputFile, ReadOnlyDirectoryIsRefusedAndLeftAsItWas) {
  TempDir tmp;
  // Permissions do not bind root: then the program runs as nobody.
  std::string as_user;
  if (geteuid() == 0) {
    if (std::system("setpriv --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "running as root without setpriv: a read-only directory cannot be made";
    }
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  fs::permissions(tmp.path, fs::perms(0755));
  write_file(tmp.path / "in.gvl", kRecordText);
  fs::create_directory(tmp.path / "ro");
  write_file(tmp.path / "ro" / "out.db", kOldDb);
  fs::permissions(tmp.path / "ro" / "out.db", fs::perms(0666));
  fs::permissions(tmp.path / "ro", fs::perms(0555));
  for (const char* out : {"ro/out.db", "ro/new.db"}) {
    RunResult r = run_in(tmp.path, as_user + "\"$GVL2DB\" in.gvl " + out);
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, std::string("ERROR: Output file ") + out + " does not exist. Aborting.\n");
    EXPECT_EQ(read_file(tmp.path / "ro" / "out.db"), kOldDb);
    EXPECT_EQ(names_in(tmp.path / "ro"), std::set<std::string>{"out.db"});
  }
  fs::permissions(tmp.path / "ro", fs::perms(0755));
}

TEST(OutputFile, LinksAreFollowedToTheFileThatIsReplaced) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  fs::create_directory(tmp.path / "sub");
  write_file(tmp.path / "sub" / "real.db", kOldDb);
  fs::create_symlink("sub/real.db", tmp.path / "link.db");
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl link.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(fs::read_symlink(tmp.path / "link.db"), "sub/real.db");
  EXPECT_EQ(read_file(tmp.path / "sub" / "real.db"), kRecordBlock);
  EXPECT_EQ(names_in(tmp.path), (std::set<std::string>{"in.gvl", "link.db", "sub"}));
  EXPECT_EQ(names_in(tmp.path / "sub"), std::set<std::string>{"real.db"});
  // A hard link is a name of the old file: it keeps the old database.
  write_file(tmp.path / "out.db", kOldDb);
  fs::create_hard_link(tmp.path / "out.db", tmp.path / "kept.db");
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl out.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(tmp.path / "out.db"), kRecordBlock);
  EXPECT_EQ(read_file(tmp.path / "kept.db"), kOldDb);
}

// Another user's link in a folder with the sticky and others-write bits (as
// /tmp) is not followed, whatever fs.protected_symlinks says: the run ends
// before anything is written, and the file the link points at stays.
TEST(OutputFile, AnotherUsersLinkInAStickyFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: a link cannot be given another owner";
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  write_file(tmp.path / "real.db", kOldDb);
  fs::create_directory(tmp.path / "sticky");
  fs::permissions(tmp.path / "sticky", fs::perms(01777));
  const fs::path link = tmp.path / "sticky" / "x.db";
  fs::create_symlink("../real.db", link);
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl sticky/x.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ERROR: Output file sticky/x.db is reached through another user's symbolic link in a "
            "sticky directory. Aborting.\n");
  EXPECT_EQ(read_file(tmp.path / "real.db"), kOldDb);
  EXPECT_EQ(names_in(tmp.path), (std::set<std::string>{"in.gvl", "real.db", "sticky"}));
  EXPECT_EQ(names_in(tmp.path / "sticky"), std::set<std::string>{"x.db"});
}

// A --strict run that fails is no database for a build: an existing file
// stays as it was, a new one is not made, and nothing goes to the standard
// output. A clean --strict run replaces the file.
TEST(OutputFile, AFailedStrictRunLeavesTheDatabaseFileAsItWas) {
  TempDir tmp;
  write_file(tmp.path / "bad.gvl", "K1VAC_Run : BOOL; (*~ (OPC_PROP[0100] : mA : unit) *)\n");
  write_file(tmp.path / "good.gvl", "K1VAC_Run : BOOL; (*~ (OPC : 1 : x) *)\n");
  write_file(tmp.path / "plant.db", "the old database\n");
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links bad.gvl plant.db");
  EXPECT_EQ(r.status, 2);
  // Its last line says what became of the database.
  const std::string failed = "ERROR: Strict run failed (records refused: 0, check warnings: 1)";
  EXPECT_TRUE(r.err.ends_with(failed + "; plant.db left as it was.\n")) << r.err;
  EXPECT_EQ(read_file(tmp.path / "plant.db"), "the old database\n");
  r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links bad.gvl new.db");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.ends_with(failed + "; new.db left as it was.\n")) << r.err;
  EXPECT_FALSE(fs::exists(tmp.path / "new.db"));
  // To the standard output, the database is held until the run has passed:
  // a shell's redirection is left empty, not with a database that failed.
  r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links bad.gvl -");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.ends_with(failed + "; nothing written to the standard output.\n")) << r.err;
  // A descriptor named as the output is written through, so the line says
  // nothing of the database.
  r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links bad.gvl /dev/fd/3 3>fd.db");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.ends_with(failed + ".\n")) << r.err;
  EXPECT_NE(read_file(tmp.path / "fd.db").find("record(bo,\"K1:VAC-RUN\")"), std::string::npos);
  fs::remove(tmp.path / "fd.db");
  r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links good.gvl");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("record(bo,\"K1:VAC-RUN\")"), std::string::npos) << r.out;
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(tmp.path)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 3u);  // the two inputs and plant.db: no temporary file left
  r = run_in(tmp.path, "\"$GVL2DB\" --strict --out-links good.gvl plant.db");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(tmp.path / "plant.db").find("record(bo,\"K1:VAC-RUN\")"), std::string::npos);
}

TEST(OutputFile, OutputsThatAreNoRegularFilesAreWrittenDirectly) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  ASSERT_EQ(mkfifo((tmp.path / "out.fifo").c_str(), 0644), 0);
  RunResult r = run_in(tmp.path, "cat out.fifo > got.db & \"$GVL2DB\" in.gvl out.fifo; wait");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Generated 1 EPICS datbase records.\n");
  EXPECT_EQ(read_file(tmp.path / "got.db"), kRecordBlock);
  EXPECT_TRUE(fs::is_fifo(tmp.path / "out.fifo"));
  EXPECT_EQ(names_in(tmp.path), (std::set<std::string>{"got.db", "in.gvl", "out.fifo"}));
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl /dev/stdout | cat");
  EXPECT_EQ(r.out, kRecordBlock);
  // A device of the test's own that takes everything (1, 3).
  if (!tmp.make_device("null", 1, 3)) GTEST_SKIP() << "not root: no device can be made";
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl null");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::is_character_file(tmp.path / "null"));
  EXPECT_EQ(names_in(tmp.path), (std::set<std::string>{"got.db", "in.gvl", "null", "out.fifo"}));
}

TEST(OutputFile, NewFilesFollowTheUmaskReplacedOnesKeepTheirBits) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  RunResult r = run_in(tmp.path, "umask 027; \"$GVL2DB\" in.gvl new.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(perms_of(tmp.path / "new.db"), fs::perms(0640));
  r = run_in(tmp.path, "umask 0; \"$GVL2DB\" in.gvl open.db");
  EXPECT_EQ(perms_of(tmp.path / "open.db"), fs::perms(0666));
  write_file(tmp.path / "old.db", kOldDb);
  fs::permissions(tmp.path / "old.db", fs::perms(0604));
  r = run_in(tmp.path, "umask 077; \"$GVL2DB\" in.gvl old.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(tmp.path / "old.db"), kRecordBlock);
  EXPECT_EQ(perms_of(tmp.path / "old.db"), fs::perms(0604));
}

TEST(OutputFile, DashIsTheStandardOutput) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl -");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kRecordBlock);
  EXPECT_EQ(r.err, "Generated 1 EPICS datbase records.\n");
  EXPECT_EQ(names_in(tmp.path), std::set<std::string>{"in.gvl"});
  // A file named "-" is still reachable as ./-
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl ./-");
  EXPECT_EQ(read_file(tmp.path / "-"), kRecordBlock);
  // A standard output that fails: a full device of the test's own.
  if (!tmp.make_device("full", 1, 7)) GTEST_SKIP() << "not root: no full device can be made";
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl - >full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to write EPICS database to the standard output.\n");
}

}  // namespace
}  // namespace gvl2db

namespace gvl2db {
namespace {

// The committed example database must be what the program writes today.
TEST(Example, CommittedDatabaseIsCurrent) {
  TempDir tmp;
  const fs::path examples = fs::path(GVL2DB_SOURCE_DIR) / "examples";
  RunResult r = run_in(
      tmp.path, "\"$GVL2DB\" " + shell_quote((examples / "plant.gvl").string()) + " plant.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Generated 20 EPICS datbase records.\n");
  const std::string db = read_file(tmp.path / "plant.db");
  EXPECT_EQ(db, read_file(examples / "plant.db"))
      << "examples/plant.db is stale: regenerate it with build/gvl2db examples/plant.gvl "
         "examples/plant.db";
  expect_well_formed(db, r.err);
}

// The README's recipe for GitHub Actions annotations, run as it stands on
// the messages of a run whose input's name holds '%', a line feed, a
// carriage return, ':' and ',': each message with a place is one workflow
// command, its file name and text escaped as workflow commands require.
TEST(Readme, TheAnnotationRecipeEscapesWhatWorkflowCommandsRequire) {
  if (std::system("jq --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no jq: the README's recipe cannot run";
  }
  const std::string readme = read_file(fs::path(GVL2DB_SOURCE_DIR) / "README.md");
  const size_t start = readme.find("\njq -r '");
  ASSERT_NE(start, std::string::npos) << "no jq recipe in README.md";
  const std::string last = " messages.json\n";
  const size_t end = readme.find(last, start);
  ASSERT_NE(end, std::string::npos);
  const std::string recipe = readme.substr(start + 1, end + last.size() - start - 1);
  TempDir tmp;
  const std::string name = "a%b\nc\rd:e,f.gvl";
  // Nothing published: the warning names the input in its text too, where
  // its control bytes are shown as \x0a and \x0d. A message as JSON may
  // hold any text: one more line holds a carriage return and a line feed.
  write_file(tmp.path / name, "K1VAC_Run : BOOL;\n");
  const std::string more =
      R"({"file": "b.gvl", "line": 2, "column": 3, "severity": "error", "message": )"
      R"("x%\r\ny: 1, 2", "record": null})";
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" --strict --diagnostics=json " + shell_quote(name) +
                                     " out.db 2> messages.json; printf '%s\\n' " +
                                     shell_quote(more) + " >> messages.json; " + recipe);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "::warning file=a%25b%0Ac%0Dd%3Ae%2Cf.gvl,line=1,col=1::No EPICS record written from "
            "TwinCAT global variables file a%25b\\x0ac\\x0dd:e,f.gvl.\n"
            "::error file=b.gvl,line=2,col=3::x%25%0D%0Ay: 1, 2\n");
}

}  // namespace
}  // namespace gvl2db
