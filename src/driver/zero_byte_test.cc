// The zero byte's line and offset, on a table of small texts.
#include "driver/zero_byte.h"

#include <gtest/gtest.h>

#include <string>

namespace gvl2db {
namespace {

TEST(ZeroByte, GivesTheFirstOneWithItsLineAndOffset) {
  struct Case {
    std::string text;
    bool found;
    long long offset;
    int line;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"", false, 0, 0},
      {"no zero\nbyte\n", false, 0, 0},
      {"\0"s, true, 0, 1},
      {"ab\0cd"s, true, 2, 1},
      {"a\nb\n\0c\n\0"s, true, 4, 3},  // the first of two
      {"\n\n\n\n\0"s, true, 4, 5},
      {"a\r\nb\r\n\0"s, true, 6, 3},  // a carriage return is no line
                                      // end
      {"last\n\0"s, true, 5, 2},
  };
  for (const Case& c : cases) {
    ZeroByte z = find_zero_byte(c.text.data(), c.text.size());
    EXPECT_EQ(z.found, c.found) << c.text;
    EXPECT_EQ(z.offset, c.offset) << c.text;
    EXPECT_EQ(z.line, c.line) << c.text;
  }
  // Only the given length is searched.
  EXPECT_FALSE(find_zero_byte("ab\0", 2).found);
}

}  // namespace
}  // namespace gvl2db
