// UTF-16 input: the byte order mark that announces it, and its conversion
// to UTF-8 in chunks of any size (a unit or a surrogate pair may be split
// between two chunks).
#pragma once

#include <cstddef>

namespace gvl2db {

enum class Utf16Order { kNone, kLittleEndian, kBigEndian };

// The byte order announced by a UTF-16 byte order mark (FF FE or FE FF) at
// the start of `length` bytes; kNone without one.
Utf16Order utf16_order(const char* bytes, size_t length);

// The conversion of one input. `offset` counts the bytes of the input taken
// so far, from its first byte (the mark included), so that the first unit
// that cannot be converted can be named by its place in the input.
struct Utf16Decoder {
  Utf16Order order = Utf16Order::kNone;
  long long offset = 0;         // bytes of the input taken so far
  int odd_byte = -1;            // the first byte of a unit split off by a chunk's end
  unsigned high = 0;            // a high surrogate waiting for its low one
  long long error_offset = -1;  // the first unit that cannot be converted, once found
};

// A decoder for an input that begins with the mark of `order`; the mark's
// two bytes are counted as taken, so the next chunk is the text after it.
Utf16Decoder start_utf16(Utf16Order order);

// The most UTF-8 bytes that utf16_to_utf8 writes for a chunk of `length`.
constexpr size_t utf8_room(size_t length) {
  return (length + 3) / 2 * 3;
}

// Converts the next `length` bytes of the input to UTF-8 at `out` (which
// has room for utf8_room(length) bytes) and gives the count written. At the
// first unit that cannot be converted (a lone surrogate) it sets
// error_offset and gives 0, then and on every later call: the input is
// refused.
size_t utf16_to_utf8(Utf16Decoder& d, const char* in, size_t length, char* out);

// Ends the input: a unit or pair left incomplete (an odd final byte, a high
// surrogate at the end) cannot be converted. Gives 1 when the whole input
// was valid UTF-16, else 0 with error_offset set.
int finish_utf16(Utf16Decoder& d);

}  // namespace gvl2db
