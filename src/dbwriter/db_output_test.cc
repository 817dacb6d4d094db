// The output buffer in front of a FILE: a write that fails is remembered,
// whether it fails in a block handed over while the database is written or
// in the last one.
#include "dbwriter/db_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace gvl2db {
namespace {

// copy_short_text writes what memcpy writes, every length up to past its
// word copies, from and to every alignment, and not a byte outside.
TEST(DbOutput, ShortTextCopyMatchesMemcpy) {
  char source[64];
  for (size_t i = 0; i < sizeof source; ++i) source[i] = static_cast<char>('A' + i % 53);
  for (size_t n = 0; n <= 40; ++n) {
    for (size_t from = 0; from < 8; ++from) {
      for (size_t to = 0; to < 8; ++to) {
        char plain[64];
        char quick[64];
        std::memset(plain, '.', sizeof plain);
        std::memset(quick, '.', sizeof quick);
        std::memcpy(plain + to, source + from, n);
        copy_short_text(quick + to, source + from, n);
        ASSERT_EQ(std::memcmp(plain, quick, sizeof plain), 0) << n << " " << from << " " << to;
      }
    }
  }
}

// put_quoted_text writes what its plain form writes, and not a byte more:
// every byte value at every place of texts of every length up to past its
// word tests, and texts of bytes next to the escaped ones (0x1f 0x20, 0x7e
// 0x7f 0x80, '"' '#', '[' '\\' ']', 0xa2 and 0xdc: '"' and '\\' with the
// high bit), where a borrow between bytes would show.
TEST(DbOutput, QuotedTextMatchesItsPlainForm) {
  auto same = [](const std::string& text) {
    char plain[4 * 48 + 8];
    char quick[4 * 48 + 8];
    std::memset(plain, '.', sizeof plain);
    std::memset(quick, '.', sizeof quick);
    const char* plain_end = put_quoted_text_plain(plain, text);
    const char* quick_end = put_quoted_text(quick, text);
    return plain_end - plain == quick_end - quick && std::memcmp(plain, quick, sizeof plain) == 0;
  };
  for (size_t n = 1; n <= 40; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (int c = 0; c < 256; ++c) {
        std::string text(n, 'q');
        text[at] = static_cast<char>(c);
        ASSERT_TRUE(same(text)) << n << " " << at << " " << c;
      }
    }
  }
  const unsigned char near[] = {0x00, 0x1f, 0x20, 0x21, 0x22, 0x23, 0x5b, 0x5c,
                                0x5d, 0x7e, 0x7f, 0x80, 0xa2, 0xdc, 0xff, 'a'};
  unsigned state = 1;
  for (int round = 0; round < 200000; ++round) {
    state = state * 1103515245u + 12345u;
    std::string text((state >> 8) % 41, '\0');
    for (char& c : text) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(near[(state >> 16) % sizeof near]);
    }
    ASSERT_TRUE(same(text)) << round;
  }
  EXPECT_TRUE(same(""));
}

// Writes `blocks` blocks of `bytes` bytes through `out`.
void write_blocks(DbOutput& out, int blocks, size_t bytes) {
  for (int i = 0; i < blocks; ++i) {
    char* p = reserve_output(out, bytes);
    std::memset(p, 'x', bytes);
    commit_output(out, p + bytes);
  }
}

// A file-size limit of 0 bytes, with SIGXFSZ ignored, while it lives: every
// write to a regular file then fails (EFBIG), as on a full disk. No test
// aims at a real device node.
struct NoRoomToWrite {
  struct rlimit before {};
  void (*handler)(int) = SIG_DFL;
  bool set = false;
  NoRoomToWrite() {
    if (getrlimit(RLIMIT_FSIZE, &before) != 0) return;
    struct rlimit none = before;
    none.rlim_cur = 0;
    handler = std::signal(SIGXFSZ, SIG_IGN);
    set = setrlimit(RLIMIT_FSIZE, &none) == 0;
  }
  ~NoRoomToWrite() {
    if (set) setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
  }
};

TEST(DbOutput, RemembersAFailedWrite) {
  for (int blocks : {1, 5}) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);  // every write reaches the file
    NoRoomToWrite limit;
    ASSERT_TRUE(limit.set);
    DbOutput out;
    out.file = file;
    write_blocks(out, blocks, 600 * 1024);
    EXPECT_EQ(out.failed, blocks > 1) << blocks << " blocks, before the last";
    flush_output(out);
    EXPECT_TRUE(out.failed) << blocks << " blocks";
    EXPECT_EQ(out.size, 0u);
    std::fclose(file);
  }
}

TEST(DbOutput, AFileThatTakesEveryByteIsNoFailure) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  DbOutput out;
  out.file = file;
  write_blocks(out, 5, 600 * 1024);
  flush_output(out);
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(std::ftell(file), 5 * 600 * 1024);
  std::fclose(file);
}

// The buffer starts at 64 KiB and doubles as the text needs, keeping every
// byte; with a FILE it hands over what it holds whenever a block does not
// fit, and doubles after each hand-over until it holds 1 MiB, growing past
// that only for a larger block. What reaches the FILE is every block, in
// order.
TEST(DbOutput, StartsSmallAndGrows) {
  constexpr size_t kKiB = 1024;
  struct Case {
    bool with_file;
    size_t bytes;  // of each block
    int blocks;
    size_t last_capacity;
  };
  const Case cases[] = {
      {false, 10, 1, 64 * kKiB},           {false, 1000, 3000, 4096 * kKiB},
      {false, 100 * kKiB, 3, 512 * kKiB},  {true, 10, 1, 64 * kKiB},
      {true, 1000, 3000, 1024 * kKiB},     {true, 100 * kKiB, 30, 1024 * kKiB},
      {true, 3000 * kKiB, 2, 4096 * kKiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.with_file << " " << c.bytes << " x " << c.blocks);
    std::FILE* file = c.with_file ? std::tmpfile() : nullptr;
    if (c.with_file) {
      ASSERT_NE(file, nullptr);
    }
    DbOutput out;
    out.file = file;
    std::string expected;
    for (int i = 0; i < c.blocks; ++i) {
      char* p = reserve_output(out, c.bytes);
      ASSERT_NE(p, nullptr);
      std::memset(p, 'a' + i % 26, c.bytes);
      p[0] = static_cast<char>('0' + i % 10);
      commit_output(out, p + c.bytes);
      expected.append(p, c.bytes);
      if (i == 0) {
        EXPECT_EQ(out.capacity, std::max(64 * kKiB, std::bit_ceil(c.bytes)));
      }
    }
    EXPECT_EQ(out.capacity, c.last_capacity);
    if (file == nullptr) {
      EXPECT_TRUE(output_text(out) == expected);
      continue;
    }
    flush_output(out);
    EXPECT_FALSE(out.failed);
    std::string written(expected.size() + 1, '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    EXPECT_TRUE(written == expected);
    std::fclose(file);
  }
}

}  // namespace
}  // namespace gvl2db
