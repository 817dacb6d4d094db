// SHA-256 against the FIPS 180-4 / NIST test vectors, the padding at the
// block boundaries (digests from Python's hashlib), and a stream fed in
// pieces of every size.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace gvl2db {
namespace {

// Bytes (7i + 3) mod 256, i from 0: a text without repeats within a block.
std::string pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 7 + 3) & 0xff));
  return s;
}

TEST(Sha256, KnownDigests) {
  const struct {
    std::string bytes;
    const char* digest;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55 bytes leave room for the length in the last block, 56 do not.
      {pattern(55), "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
      {pattern(56), "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
      {pattern(63), "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
      {pattern(64), "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
      {pattern(119), "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
      {pattern(120), "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(sha256_hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
  }
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  const std::string text = pattern(300);
  const std::string whole = sha256_hex(text);
  for (size_t piece = 1; piece <= 130; ++piece) {
    Sha256 h;
    for (size_t at = 0; at < text.size(); at += piece) {
      sha256_update(h, text.data() + at, std::min(piece, text.size() - at));
    }
    EXPECT_EQ(sha256_hex(h), whole) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace gvl2db
