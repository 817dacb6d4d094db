// The database's first lines with --header: what the database was made
// from, so that two builds can be told apart or shown to be of the same
// inputs. One comment line for each input as read (a PLC project: each list
// it named; "-": the standard input's bytes; a UTF-16 text: its bytes before
// conversion):
//   # gvl2db VERSION from PATH sha256:HEX
// and no time of day. Every byte of a path that is a control byte, a blank
// or a backslash is written as \xNN, so that the path is one word and the
// line one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dbwriter/db_output.h"

namespace gvl2db {

struct InputDigest {
  std::string path;
  std::string sha256;  // 64 hexadecimal digits
};

// The header lines, each with its line feed.
std::string input_header_lines(std::string_view version, const std::vector<InputDigest>& inputs);

// Writes the header lines to the database output.
void write_input_header(DbOutput& out, std::string_view version,
                        const std::vector<InputDigest>& inputs);

}  // namespace gvl2db
