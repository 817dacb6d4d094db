// Every input that once was a fuzzer finding, and every fixture input, keeps
// the robustness property.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dbd_check.h"
#include "scan_check.h"

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FuzzRegressions, EveryKnownInputKeepsTheProperty) {
  const fs::path top(GVL2DB_SOURCE_DIR);
  int inputs = 0;
  for (const fs::path& dir : {top / "fuzz" / "regressions", top / "tests" / "cases"}) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
      // Of the fixtures, every global variables file and TwinCAT file (the
      // inputs of several-input runs and PLC projects too).
      const std::string ext = entry.path().extension().string();
      if (dir.filename() == "cases" && ext != ".gvl" && !ext.starts_with(".Tc")) continue;
      EXPECT_EQ(scan_and_check(read_file(entry.path())), "") << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0);
}

TEST(FuzzRegressions, AdversarialShapes) {
  const std::string shapes[] = {
      std::string(100000, ':'),
      std::string(100000, ';'),
      [] {
        std::string s;
        for (int i = 0; i < 50000; ++i) s += "(*";
        return s;
      }(),
      "X1ABC_A : BOOL; (*~ " + std::string(100000, ':') + " *)",
      "X1ABC_A : BOOL; (*~ (" + std::string(100000, ':') + ") *)",
      "X1ABC_A : BOOL; (*~ (OPC:1:x) *) (*& " + std::string(100000, '"') + " *)",
      "X1ABC_A : BOOL; (*~ (OPC:1:x) *) (*& NAME:" + std::string(200, 'x') + "*)",
      "X1ABC_A : BOOL; (*~ (OPC:1:x) *)(*&*)(*&*)(*&*)(*&**)(*&*)",
      "(*~(*&(*(*~*)*)**)*)",
  };
  for (const std::string& s : shapes) EXPECT_EQ(scan_and_check(s), "") << s.substr(0, 60);
}

// The .dbd reader's property on its seeds (the embedded definitions, the
// fixtures' .dbd files, the reader's regressions) and on shapes made to
// break it: control bytes and zero bytes where names and paths are shown,
// and includes that fan out.
TEST(FuzzRegressions, TheDbdReaderKeepsItsProperty) {
  using namespace std::string_literals;
  const fs::path top(GVL2DB_SOURCE_DIR);
  int inputs = 0;
  auto check = [&](const std::string& bytes, const std::string& what) {
    EXPECT_EQ(read_dbd_and_check(bytes), "") << what;
    ++inputs;
  };
  check(read_file(top / "src" / "records" / "epics-base-7.0.dbd"), "epics-base-7.0.dbd");
  for (const auto& entry : fs::recursive_directory_iterator(top / "tests" / "cases")) {
    if (entry.path().extension() == ".dbd") check(read_file(entry.path()), entry.path());
  }
  for (const auto& entry : fs::directory_iterator(top / "fuzz" / "dbd-regressions")) {
    if (entry.path().filename() != "README") check(read_file(entry.path()), entry.path());
  }
  for (const char* name : kDbdCheckFiles) {
    const std::string include = std::string("include \"") + name + "\"\n";
    check(include + include + "include \"a.dbd\"\n", name);
  }
  const std::string shapes[] = {
      "include \"a\x01\x1b[31m.dbd\"",
      "include \"\x7f\"",
      "include \"a.dbd\0\"\n"s,
      "menu(m) {\0}"s,
      "# \0\n"s,
      "menu(\x80\xff) { choice(a, b) }",
      "recordtype(r) {\n%\x01\x02\n field(A, DBF_SHORT) { prompt(\"\x1b\") } }",
      "include \"\"",
      "include \"..\"",
      "menu(ma) { include \"d.dbd\" include \"a.dbd\" }",
      "recordtype(rc) { include \"e.dbd\" }\ninclude \"c.dbd\"",
  };
  for (const std::string& s : shapes) check(s, s);
  EXPECT_GT(inputs, 20);
}

}  // namespace
}  // namespace gvl2db
