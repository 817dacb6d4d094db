// SHA-256 (FIPS 180-4) of a byte stream fed in pieces of any size, for the
// digests of the inputs that --header writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gvl2db {

struct Sha256 {
  uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint64_t length = 0;      // bytes fed so far
  unsigned char block[64];  // the bytes of the block not yet complete
  size_t held = 0;          // how many of them
};

// Feeds `n` bytes at `data`.
void sha256_update(Sha256& h, const void* data, size_t n);

// The digest of everything fed, as 64 lower-case hexadecimal digits. `h`
// is used up.
std::string sha256_hex(Sha256& h);

// The digest of `bytes` in one call.
std::string sha256_hex(std::string_view bytes);

}  // namespace gvl2db
