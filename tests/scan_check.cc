// Runs the scan on a copy of the bytes and checks what it wrote and said.
#include "scan_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/messages.h"
#include "dbwriter/db_output.h"
#include "dbwriter/db_writer.h"
#include "driver/program_text.h"
#include "driver/twincat_xml.h"
#include "epics/embedded_dbd.h"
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

std::string check_scan(const InMemoryScan& s, size_t longest_desc = 28) {
  DatabaseCheck check = check_database(s.database, longest_desc);
  if (!check.ok) return check.error + "\n" + s.database;
  if (check.records.size() != static_cast<size_t>(s.records)) {
    return "scan reports " + std::to_string(s.records) + " records, output holds " +
           std::to_string(check.records.size());
  }
  return check_messages(s.messages);
}

// The state names, whose texts a run with record definitions cuts to 25
// characters (DESC and EGU the plain run keeps within the limits).
bool cut_text(const std::string& name) {
  static const std::set<std::string> kStates = {"ZNAM", "ONAM", "ZRST", "ONST", "TWST", "THST",
                                                "FRST", "FVST", "SXST", "SVST", "EIST", "NIST",
                                                "TEST", "ELST", "TVST", "TTST", "FTST", "FFST"};
  return kStates.count(name) != 0;
}

}  // namespace

namespace {

// Whether the record of the run with definitions `d` is the plain run's `p`:
// alike but for OUT in place of DOL and the state names it cuts.
bool same_record(const ParsedRecord& p, const ParsedRecord& d) {
  if (d.type != p.type || d.link != p.link || d.input != p.input ||
      d.fields.size() != p.fields.size() || d.aliases != p.aliases) {
    return false;
  }
  for (size_t i = 0; i < p.fields.size(); ++i) {
    const ParsedField& a = p.fields[i];
    const ParsedField& b = d.fields[i];
    if (a.name != b.name || !a.value.starts_with(b.value)) return false;
    if (a.value != b.value && !cut_text(a.name)) return false;
  }
  return true;
}

}  // namespace

bool records_kept(const DatabaseCheck& plain, const DatabaseCheck& defined) {
  size_t at = 0;
  for (const ParsedRecord& p : plain.records) {
    // A record of the same name before it is one that run kept where the
    // plain run refused it (EPICS merges the two).
    size_t found = at;
    while (found < defined.records.size() &&
           (defined.records[found].name != p.name || !same_record(p, defined.records[found]))) {
      ++found;
    }
    if (found == defined.records.size()) return false;
    at = found + 1;
  }
  return true;
}

namespace {

// Messages of the plain run that the record definitions' limits do away
// with: a record they refused is written.
// Whether the run with definitions met a name again (refused a name or an
// alias as used already, or wrote a record again) more often than the plain
// run: a record its limits let through took a name that a later record of
// the plain run has. What follows from that
// (the later record refused, or merged, and its aliases free for others) is
// no fault, and the two runs are not compared record by record then.
bool name_taken_by_a_kept_record(const std::string& plain, const std::string& defined) {
  // The lines that tell of a name met again: a name or alias refused as used
  // already, a record written again (EPICS merges the two); counted.
  const auto met_again = [](const std::string& messages) {
    std::map<std::string, int> lines;
    for (size_t from = 0, end; from < messages.size(); from = end + 1) {
      end = std::min(messages.find('\n', from), messages.size());
      const std::string line = messages.substr(from, end - from);
      const bool used =
          (line.starts_with("ERROR: EPICS channel name ") || line.starts_with("ERROR: Alias ")) &&
          line.find(" is already used by a") != std::string::npos;
      const bool again = line.starts_with("WARNING: EPICS record ") &&
                         line.find(": written again with record type ") != std::string::npos;
      if (used || again) ++lines[line];
    }
    return lines;
  };
  const std::map<std::string, int> before = met_again(plain);
  for (const auto& [line, count] : met_again(defined)) {
    const auto found = before.find(line);
    if (found == before.end() || found->second < count) return true;
  }
  return false;
}

bool refusal_by_own_limits(const std::string& line) {
  return line.starts_with("WARNING: EPICS channel name (") ||
         line.starts_with("ERROR: EPICS record description in ") ||
         line.starts_with("ERROR: EPICS record unit string in ") ||
         line.starts_with("ERROR: Unable to write EPICS dB record for ");
}

}  // namespace

InMemoryScan scan_in_memory(const std::string& bytes, WriteOptions* options, bool plain) {
  InMemoryScan scan;
  // A TwinCAT XML file: only its declaration text, up to a zero byte.
  std::string text = bytes;
  keep_twincat_declarations(text.data(), std::min(text.size(), text.find('\0')));
  std::string* previous = capture_messages(&scan.messages);
  DbOutput out;  // no FILE: the database stays in memory
  scan.records =
      plain ? scan_declarations_plain(text, out, options) : scan_declarations(text, out, options);
  capture_messages(previous);
  scan.database = output_text(out);
  return scan;
}

namespace {

// The variables of the PROGRAM that `bytes` declares, when they are a POU
// file that does, scanned with the program's name in their links in both
// modes: each database well formed, each link naming the program.
std::string check_program_scan(const std::string& bytes) {
  std::string text = bytes;
  const std::string name =
      keep_program_variables(text.data(), std::min(text.size(), text.find('\0')));
  if (name.empty()) return "";
  WriteOptions plain;
  plain.program = name;
  WriteOptions opcua;
  opcua.device = Device::kOpcua;
  opcua.program = name;
  opcua.opcua_list = name;
  for (WriteOptions* options : {&plain, &opcua}) {
    InMemoryScan scan;
    std::string* previous = capture_messages(&scan.messages);
    DbOutput out;
    scan.records = scan_declarations(text, out, options);
    capture_messages(previous);
    scan.database = output_text(out);
    const std::string fault = check_scan(scan);
    if (!fault.empty()) return "the program " + name + ": " + fault;
    const std::string item = (options == &plain ? "." : "=") + name + ".";
    for (const ParsedRecord& r : check_database(scan.database).records) {
      if (r.link.find(item) == std::string::npos) {
        return "the program " + name + "'s record " + r.name + " links to " + r.link;
      }
    }
  }
  return "";
}

}  // namespace

namespace {

// The options of a --strict --out-links run and of a --strict run for the
// OPC UA device support, judged by `checks`.
WriteOptions strict_options(EpicsChecks& checks) {
  WriteOptions options;
  options.out_links = true;
  options.strict = true;
  options.checks = &checks;
  return options;
}
WriteOptions opcua_options(EpicsChecks& checks) {
  WriteOptions options;
  options.device = Device::kOpcua;
  options.opcua_list = "GVL";
  options.strict = true;
  options.checks = &checks;
  return options;
}

// The scan `scan` of `bytes`, as scan_declarations writes pending records
// (from their templates where it can), against the plain scan that writes
// each from an instance: the same bytes, messages and count, or what
// differs. `options` makes a fresh run's options from its checks.
std::string differs_from_plain(const std::string& bytes, const InMemoryScan& scan,
                               WriteOptions (*options)(EpicsChecks&)) {
  static const DbdDefinitions definitions = embedded_dbd_definitions();
  EpicsChecks checks{.definitions = &definitions};
  WriteOptions own;
  if (options != nullptr) own = options(checks);
  const InMemoryScan plain = scan_in_memory(bytes, options != nullptr ? &own : nullptr, true);
  if (scan.database != plain.database) return "the database differs from the plain scan's";
  if (scan.messages != plain.messages) return "the messages differ from the plain scan's";
  if (scan.records != plain.records) return "the count differs from the plain scan's";
  return "";
}

}  // namespace

std::string scan_and_check(const std::string& bytes) {
  const InMemoryScan plain = scan_in_memory(bytes);
  std::string fault = check_scan(plain);
  if (!fault.empty()) return fault;
  fault = differs_from_plain(bytes, plain, nullptr);
  if (!fault.empty()) return fault;

  // A --strict --out-links run: the same records, OUT for DOL, and only more
  // messages.
  static const DbdDefinitions definitions = embedded_dbd_definitions();
  EpicsChecks checks{.definitions = &definitions};
  WriteOptions options = strict_options(checks);
  const InMemoryScan strict = scan_in_memory(bytes, &options);
  fault = check_scan(strict, kDefinedDescLength);
  if (fault.empty()) fault = differs_from_plain(bytes, strict, strict_options);
  if (!fault.empty()) return "with --strict --out-links: " + fault;
  const bool displaced = name_taken_by_a_kept_record(plain.messages, strict.messages);
  if (!displaced && !records_kept(check_database(plain.database),
                                  check_database(strict.database, kDefinedDescLength))) {
    return "--strict --out-links wrote other records than the plain run";
  }
  // A --strict run for the OPC UA device support: well formed too.
  EpicsChecks opcua_checks{.definitions = &definitions};
  WriteOptions opcua = opcua_options(opcua_checks);
  const InMemoryScan opcua_scan = scan_in_memory(bytes, &opcua);
  fault = check_scan(opcua_scan, kDefinedDescLength);
  if (fault.empty()) fault = differs_from_plain(bytes, opcua_scan, opcua_options);
  if (!fault.empty()) return "with --strict --device opcua: " + fault;
  // A POU file that declares a PROGRAM, as a PLC project's item: its
  // variables, linked as the program's, in both modes.
  if (const std::string fault_of_program = check_program_scan(bytes); !fault_of_program.empty()) {
    return fault_of_program;
  }
  // Every message of the plain run, in its order, among the strict run's;
  // an "Unusual" field is not looked for, as the strict run leaves it out
  // where the record definitions have the field (and the same warning of a
  // later record must not be taken for it).
  if (displaced) return "";
  size_t at = 0;
  for (size_t from = 0, end; from < plain.messages.size(); from = end + 1) {
    end = plain.messages.find('\n', from);
    const std::string line = plain.messages.substr(from, end + 1 - from);
    if (line.starts_with("WARNING: Unusual EPICS database field ")) continue;
    if (refusal_by_own_limits(line)) continue;
    at = strict.messages.find(line, at);
    if (at == std::string::npos) {
      return "--strict lost the message " + plain.messages.substr(from, end - from);
    }
  }
  return "";
}

}  // namespace gvl2db
