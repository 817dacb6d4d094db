// An independent reader of the database format, for tests and the fuzzer.
//
// It parses the output back into records and says whether it is well
// formed: nothing but complete record blocks in the writer's exact line
// format, DESC and EGU within their limits, properly closed and escaped quoted texts, one of the
// twelve record types with DTYP opc or opcRaw, or of the eighteen with DTYP OPCUA and an OPC UA
// link (ns=N;s=NODE), no field the generator must not write, at most 96 field lines, record names
// EPICS can create (once its loader has expanded the macro references $(P) and ${P=X1:} in them)
// and a client can type (no control bytes), and no name defined with two record types. After the
// fields a block may hold alias lines, then info lines: each alias a name
// EPICS can create that no record or alias before it (nor its own record)
// has, each info tag name of letters, digits and _ : - . once per block. It
// deliberately shares no code with the writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gvl2db {

struct ParsedField {
  std::string name;
  std::string value;  // escapes resolved
};

struct ParsedRecord {
  std::string type;
  std::string name;
  bool input =
      false;  // SCAN "I/O Intr" with INP, else "Passive" (or, OPC UA, "I/O Intr") with DOL or OUT
  std::string link_field;  // INP, DOL or OUT
  std::string link;        // escapes resolved, without the '@'
  std::vector<ParsedField> fields;
  std::vector<std::string> aliases;  // alias("NAME") lines, in order
  std::vector<ParsedField> info;     // info(NAME,"VALUE") lines, in order
};

struct DatabaseCheck {
  bool ok = true;
  std::string error;  // the first fault, with its line number
  std::vector<ParsedRecord> records;
};

// A DESC holds at most `longest_desc` characters: the generator's own 28,
// or the 40 of EPICS's definitions in a run that has them.
inline constexpr size_t kDefinedDescLength = 40;
DatabaseCheck check_database(std::string_view text, size_t longest_desc = 28);

}  // namespace gvl2db
