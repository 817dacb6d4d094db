// The --header lines.
#include "driver/input_header.h"

namespace gvl2db {

// Builds one comment line for each input and appends the lines to the database output as one
// block, with path bytes escaped where they could split the line.
std::string input_header_lines(std::string_view version, const std::vector<InputDigest>& inputs) {
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  for (const InputDigest& input : inputs) {
    line += "# gvl2db ";
    line += version;
    line += " from ";
    for (char c : input.path) {
      const auto byte = static_cast<unsigned char>(c);
      // Compared as unsigned, so UTF-8 bytes such as 0xc3 pass through unescaped; a blank, 0x20,
      // becomes \x20.
      if (byte <= 0x20 || byte == 0x7f || c == '\\') {
        const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        line.append(escape, sizeof escape);
      } else {
        line += c;
      }
    }
    line += " sha256:";
    line += input.sha256;
    line += '\n';
  }
  return line;
}

void write_input_header(DbOutput& out, std::string_view version,
                        const std::vector<InputDigest>& inputs) {
  const std::string line = input_header_lines(version, inputs);
  // Room for the whole block is reserved before the copy; the commit passes its end.
  char* p = reserve_output(out, line.size());
  if (p == nullptr) return;  // memory ran out: the output as a whole has failed
  copy_short_text(p, line.data(), line.size());
  commit_output(out, p + line.size());
}

}  // namespace gvl2db
