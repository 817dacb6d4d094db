// Integer reading: the strtol forms, and saturation instead of wrapping.
#include "base/ascii.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace gvl2db {
namespace {

TEST(ReadInt, ReadsLikeStrtolAndSaturates) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"5", 5},
      {"0005", 5},
      {"  +12abc", 12},
      {"-7", -7},
      {"abc", 0},
      {"", 0},
      {"- 3", 0},
      {"\t\v\f\r\n 3", 3},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"4294967301", INT_MAX},
      {"99999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
      {"18446744073709551621", INT_MAX},  // 2^64 + 5: no 64-bit wrap either
      {"-18446744073709551617", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(read_int(c.text), c.expected) << c.text;
}

TEST(Ascii, CaseConversionTouchesOnlyAsciiLetters) {
  EXPECT_EQ(ascii_upper('a'), 'A');
  EXPECT_EQ(ascii_upper('_'), '_');
  EXPECT_EQ(ascii_upper('\xe4'), '\xe4');
  EXPECT_EQ(ascii_lower('Z'), 'z');
  EXPECT_EQ(ascii_lower('\xc4'), '\xc4');
}

}  // namespace
}  // namespace gvl2db
