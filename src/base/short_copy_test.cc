// copy_short against memcpy: every length the overlapping moves treat
// differently, at every offset, and nothing written outside the n bytes.
#include "base/short_copy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gvl2db {
namespace {

TEST(ShortCopy, CopiesExactlyTheBytesGiven) {
  char from[80];
  for (int i = 0; i < 80; ++i) from[i] = static_cast<char>('a' + i % 26);
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t n = 0; n <= 64; ++n) {
      char to[80];
      std::memset(to, '#', sizeof to);
      copy_short(to + 1, from + offset, n);
      EXPECT_EQ(to[0], '#') << n;
      EXPECT_EQ(std::memcmp(to + 1, from + offset, n), 0) << "offset " << offset << " n " << n;
      EXPECT_EQ(to[n + 1], '#') << "offset " << offset << " n " << n;
    }
  }
}

}  // namespace
}  // namespace gvl2db
