// Runs the scan on a copy of the bytes and checks what it wrote and said.
#include "scan_check.h"

#include "base/messages.h"
#include "dbwriter/db_output.h"
#include "output_checker.h"
#include "scanner/scanner.h"

namespace gvl2db {
namespace {

std::string check_messages(const std::string& messages) {
  for (size_t at = 0; at < messages.size();) {
    size_t end = messages.find('\n', at);
    if (end == std::string::npos) return "message without line end: " + messages.substr(at);
    std::string line = messages.substr(at, end - at);
    if (line.rfind("ERROR: ", 0) != 0 && line.rfind("WARNING: ", 0) != 0) {
      return "message line without ERROR/WARNING prefix: " + line;
    }
    at = end + 1;
  }
  return "";
}

}  // namespace

InMemoryScan scan_in_memory(const std::string& bytes) {
  InMemoryScan scan;
  std::string* previous = capture_messages(&scan.messages);
  DbOutput out;  // no FILE: the database stays in memory
  scan.records = scan_declarations(bytes, out);
  capture_messages(previous);
  scan.database = output_text(out);
  return scan;
}

std::string scan_and_check(const std::string& bytes) {
  const InMemoryScan scan = scan_in_memory(bytes);
  DatabaseCheck check = check_database(scan.database);
  if (!check.ok) return check.error + "\n" + scan.database;
  if (check.records.size() != static_cast<size_t>(scan.records)) {
    return "scan reports " + std::to_string(scan.records) + " records, output holds " +
           std::to_string(check.records.size());
  }
  return check_messages(scan.messages);
}

}  // namespace gvl2db
