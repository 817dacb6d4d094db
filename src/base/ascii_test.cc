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
  EXPECT_EQ(read_int(nullptr), 0);
}

TEST(FormatInt, WritesLikePercentD) {
  for (long long v : {0LL, 7LL, -2LL, 10LL, 2147483647LL, -2147483648LL, 1000000LL, 3221225472LL,
                      -9223372036854775807LL - 1}) {
    char ours[21];
    char theirs[32];
    format_int(ours, v);
    std::snprintf(theirs, sizeof theirs, "%lld", v);
    EXPECT_STREQ(ours, theirs);
  }
}

TEST(Ascii, CaseConversionTouchesOnlyAsciiLetters) {
  EXPECT_EQ(ascii_upper('a'), 'A');
  EXPECT_EQ(ascii_upper('_'), '_');
  EXPECT_EQ(ascii_upper('\xe4'), '\xe4');
  EXPECT_EQ(ascii_lower('Z'), 'z');
  EXPECT_EQ(ascii_lower('\xc4'), '\xc4');
}

// The eight-at-a-time copy must agree with ascii_upper on every byte value,
// at every length (whole words and the tail) and offset.
TEST(Ascii, CopyUpperAgreesWithAsciiUpperOnEveryByte) {
  char all[256 + 8];
  for (int c = 0; c < 256; ++c) all[c] = static_cast<char>(c);
  for (int c = 256; c < 264; ++c) all[c] = 'q';
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t n :
         {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{100}, size_t{256}}) {
      char out[264];
      std::memset(out, '#', sizeof out);
      copy_upper(out, all + offset, n);
      for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(out[i], ascii_upper(all[offset + i])) << "offset " << offset << " byte " << i;
      }
      EXPECT_EQ(out[n], '#');  // nothing written past n
    }
  }
}

}  // namespace
}  // namespace gvl2db
