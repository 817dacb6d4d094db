// The scan on bytes in memory, and the robustness property shared by the
// fuzzer and the regression tests: scanning any bytes gives a well-formed
// database with as many blocks as the scan reports, and messages that are
// whole ERROR/WARNING lines; a run with --strict and --out-links writes
// every record of the plain run (OUT for DOL, state names cut to their
// fields), and may write those that only the generator's own limits refused;
// and a --strict run for the OPC UA device support is well formed too.
#pragma once

#include <string>

#include "output_checker.h"

namespace gvl2db {

// What one scan in memory wrote, said and counted.
struct InMemoryScan {
  std::string database;
  std::string messages;
  int records = 0;
};

struct WriteOptions;

// Scans `bytes` as the driver would, as `options` ask when given, keeping the
// database in memory and the messages apart.
// With `plain`, each pending record is written from an instance
// (scan_declarations_plain).
InMemoryScan scan_in_memory(const std::string& bytes, WriteOptions* options = nullptr,
                            bool plain = false);

// Every record of the plain run `plain` stands, in its order, among those of
// the run with record definitions `defined`, alike but for OUT in place of
// DOL and the state names that run cuts to their fields (a beginning of the
// plain value); the definitions' limits let that run write more records.
// A record the definitions' limits let through may stand before the plain
// run's record of its name (EPICS merges the two).
bool records_kept(const DatabaseCheck& plain, const DatabaseCheck& defined);

// Scans `bytes` in memory; gives "" when the property holds, else what broke.
// Each run also writes the same database and messages as its plain twin.
std::string scan_and_check(const std::string& bytes);

}  // namespace gvl2db
