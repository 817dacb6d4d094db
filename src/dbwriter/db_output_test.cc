// The output buffer in front of a FILE: a write that fails is remembered,
// whether it fails in a block handed over while the database is written or
// in the last one.
#include "dbwriter/db_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace gvl2db {
namespace {

// Writes `blocks` blocks of `bytes` bytes through `out`.
void write_blocks(DbOutput& out, int blocks, size_t bytes) {
  for (int i = 0; i < blocks; ++i) {
    char* p = reserve_output(out, bytes);
    std::memset(p, 'x', bytes);
    commit_output(out, p + bytes);
  }
}

TEST(DbOutput, RemembersAFailedWrite) {
  for (int blocks : {1, 5}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);  // every write reaches the device
    DbOutput out;
    out.file = full;
    write_blocks(out, blocks, 600 * 1024);
    EXPECT_EQ(out.failed, blocks > 1) << blocks << " blocks, before the last";
    flush_output(out);
    EXPECT_TRUE(out.failed) << blocks << " blocks";
    EXPECT_EQ(out.size, 0u);
    std::fclose(full);
  }
}

TEST(DbOutput, AFileThatTakesEveryByteIsNoFailure) {
  std::FILE* null = std::fopen("/dev/null", "w");
  if (null == nullptr) GTEST_SKIP() << "no /dev/null";
  DbOutput out;
  out.file = null;
  write_blocks(out, 5, 600 * 1024);
  flush_output(out);
  EXPECT_FALSE(out.failed);
  std::fclose(null);
}

}  // namespace
}  // namespace gvl2db
