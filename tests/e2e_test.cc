// End-to-end tests: the real binary on fixture files, comparing standard
// output, standard error, exit status and the output file byte for byte.
//
// Each folder in tests/cases is one case:
//   args             the command line; IN stands for input.gvl, OUT for out.db
//   input.gvl        the input (optional); any other file (a .dbd) is
//                    copied beside it
//   expected.stdout  expected.stderr  expected.status  expected.db
// A missing expected file means empty output, status 0, and no out.db.
// GVL2DB_UPDATE=1 rewrites the expected files from what the binary does.
//
// Inputs too large or too odd to commit (16 MiB, a sparse 3 GiB file, a
// pipe, /dev/full) are made by the tests below the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "output_checker.h"
#include "run_command.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(GVL2DB_SOURCE_DIR) / "tests" / "cases";

// The database is well formed, and holds as many records as the run reports.
void expect_well_formed(const std::string& db, const std::string& err) {
  DatabaseCheck check = check_database(db);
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
      fs::copy_file(entry.path(), tmp.path / name);
    }
  }
  std::istringstream words(read_file(dir / "args"));
  std::string command = "\"$GVL2DB\"";
  for (std::string w; words >> w;) {
    if (w == "IN") w = "input.gvl";
    if (w == "OUT") w = "out.db";
    command += " " + shell_quote(w);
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
    return;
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
  if (r.err.find("Generated ") != std::string::npos) expect_well_formed(has_db ? db : r.out, r.err);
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

TEST(Driver, FailedWritesAreFailures) {
  TempDir tmp;
  write_file(tmp.path / "in.gvl", kRecordText);
  RunResult r = run_in(tmp.path, "\"$GVL2DB\" in.gvl /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to write EPICS database file /dev/full.\n");
  r = run_in(tmp.path, "\"$GVL2DB\" in.gvl >/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "WARNING: No output file specified, writing to stdout\n"
            "ERROR: Unable to write EPICS database to the standard output.\n");
}

// The sanitizers reserve far more address space than any small limit allows.
#if !defined(__SANITIZE_ADDRESS__)
TEST(Driver, ReportsAnAllocationThatFails) {
  TempDir tmp;
  write_file(tmp.path / "big.gvl", std::string(16 * 1024 * 1024, ' '));
  RunResult r = run_in(tmp.path, "ulimit -v 12000 && \"$GVL2DB\" big.gvl out.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ERROR: Not enough memory to read TwinCAT global variables file big.gvl. Aborting.\n");
  EXPECT_FALSE(fs::exists(tmp.path / "out.db"));
}
#endif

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
  // A file whose reported size is 0 is still read whole.
  r = run_in(tmp.path, "\"$GVL2DB\" /proc/self/cmdline out3.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Generated 0 EPICS datbase records.\n");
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
  EXPECT_EQ(r.err,
            "WARNING: Input file length 16777217 larger than maximum allowed (16777216). "
            "Truncated.\nGenerated 0 EPICS datbase records.\n");
  EXPECT_EQ(read_file(tmp.path / "out.db"), "");
  r = run_in(tmp.path, "cat longer.gvl | \"$GVL2DB\" - out.db");
  EXPECT_EQ(r.err,
            "WARNING: Input file length 16777217 larger than maximum allowed (16777216). "
            "Truncated.\nGenerated 0 EPICS datbase records.\n");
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
            "Truncated.\nGenerated 1 EPICS datbase records.\n");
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

}  // namespace
}  // namespace gvl2db
