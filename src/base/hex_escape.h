// The hex digits and the "\xNN" escape of one byte, which messages (a
// control byte of a name shown) and the database (a byte inside double
// quotes) both write.
#pragma once

namespace gvl2db {

inline constexpr char kHexDigits[] = "0123456789abcdef";

// Writes "\xNN" for `c` at `p` (four bytes); gives the end.
inline char* put_hex_escape(char* p, unsigned char c) {
  p[0] = '\\';
  p[1] = 'x';
  p[2] = kHexDigits[c >> 4];
  p[3] = kHexDigits[c & 15];
  return p + 4;
}

}  // namespace gvl2db
