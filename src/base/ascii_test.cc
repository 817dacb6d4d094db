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

// The fast path for a few digits against the plain reading, on texts of
// digits, signs, white space and other bytes up to twelve long (nine digits
// and more go the plain way).
TEST(ReadInt, FastPathMatchesThePlainReading) {
  const char alphabet[] = "0123456789 +-]x\t";
  const size_t letters = sizeof alphabet - 1;
  unsigned state = 12345;
  for (int round = 0; round < 300000; ++round) {
    char text[12];
    state = state * 1103515245u + 12345u;
    const size_t length = (state >> 16) % (sizeof text + 1);
    for (size_t i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      // Mostly digits, so that long runs of them come up.
      const unsigned pick = (state >> 16) % (2 * letters);
      text[i] = alphabet[pick < letters ? pick : pick % 10];
    }
    const std::string_view t(text, length);
    EXPECT_EQ(read_int(t), read_int_plain(t)) << t;
  }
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
