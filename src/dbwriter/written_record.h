// What a run keeps of each record block it wrote, for the channel list
// (--list) and the comparison with an earlier build (--compare): the
// channel's names and record type, its link, and the PLC variable and
// declaration it came from.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gvl2db {

struct WrittenRecord {
  std::string name;                  // the channel name written
  std::string type;                  // the record type written
  std::vector<std::string> aliases;  // the aliases written, in their order
  std::string link;                  // the link's value as the loader reads it
  std::string link_field;            // INP, OUT or DOL
  std::string variable;              // the PLC variable name as declared
  // For a record of a member of a structured variable, the member's path
  // within the variable ("stAxis.fPos"); empty for the variable itself.
  std::string member_path;
  std::string iec_type;  // the declared IEC type as written (its words joined by one blank)
  bool read = true;      // an input record (READONLY 1): "read", else "write"
  std::optional<std::string> egu, desc;  // the fields written, none where absent
  // In the input: the declaration's variable name, until the driver turns it
  // into the file, line and column.
  const char* place = nullptr;
  std::string file;
  long long line = 0, column = 0;  // from 1; 0 where no place is known
};

// The variable with its member path: "VAR" or "VAR.MEMBER.PATH".
inline std::string variable_path(const WrittenRecord& r) {
  return r.member_path.empty() ? r.variable : r.variable + "." + r.member_path;
}

}  // namespace gvl2db
