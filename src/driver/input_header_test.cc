// The --header lines: one for each input, and the escapes that keep each
// path one word on one line.
#include "driver/input_header.h"

#include <gtest/gtest.h>

#include <string>

namespace gvl2db {
namespace {

// Checks the exact text of the header lines for several inputs and for none, then the escaping of
// path bytes, and last that the same line arrives in an output that was empty before.
const std::string kDigest(64, 'e');

TEST(InputHeader, OneLineForEachInputWithItsDigest) {
  EXPECT_EQ(input_header_lines("1.2.3", {{"a.gvl", kDigest}}),
            "# gvl2db 1.2.3 from a.gvl sha256:" + kDigest + "\n");
  EXPECT_EQ(input_header_lines("1", {{"-", "01"}, {"dir/b.TcGVL", "23"}}),
            "# gvl2db 1 from - sha256:01\n# gvl2db 1 from dir/b.TcGVL sha256:23\n");
  EXPECT_EQ(input_header_lines("1", {}), "");
}

TEST(InputHeader, EachByteThatWouldSplitThePathIsEscaped) {
  // The nul case passes its length, since a string made from the bare literal would end before the
  // zero byte. The last case shows that UTF-8 bytes, # and quotes stay as they are.
  const struct {
    std::string path, shown;
  } kCases[] = {
      {"my plc.gvl", "my\\x20plc.gvl"},
      {"a\nb", "a\\x0ab"},
      {"a\rb", "a\\x0db"},
      {"tab\t", "tab\\x09"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\x5cslash"},
      {"caf\xc3\xa9#x\"'", "caf\xc3\xa9#x\"'"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(input_header_lines("1", {{c.path, "00"}}),
              "# gvl2db 1 from " + c.shown + " sha256:00\n")
        << c.shown;
  }
}

TEST(InputHeader, WrittenFirstToTheDatabaseOutput) {
  DbOutput out;
  write_input_header(out, "1", {{"a", "00"}});
  EXPECT_EQ(output_text(out), "# gvl2db 1 from a sha256:00\n");
}

}  // namespace
}  // namespace gvl2db
