// The scan on bytes in memory, and the robustness property shared by the
// fuzzer and the regression tests: scanning any bytes gives a well-formed
// database with as many blocks as the scan reports, and messages that are
// whole ERROR/WARNING lines.
#pragma once

#include <string>

namespace gvl2db {

// What one scan in memory wrote, said and counted.
struct InMemoryScan {
  std::string database;
  std::string messages;
  int records = 0;
};

// Scans a copy of `bytes` as the driver would (the text, a zero byte and
// room behind it), keeping the database in memory and the messages apart.
InMemoryScan scan_in_memory(const std::string& bytes);

// Scans `bytes` in memory; gives "" when the property holds, else what broke.
std::string scan_and_check(const std::string& bytes);

}  // namespace gvl2db
