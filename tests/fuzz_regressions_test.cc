// Every input that once was a fuzzer finding, and every fixture input, keeps
// the robustness property.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
      if (dir.filename() == "cases" && entry.path().filename() != "input.gvl") continue;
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

}  // namespace
}  // namespace gvl2db
