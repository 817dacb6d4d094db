// UTF-16 to UTF-8, unit by unit, carrying a split unit or a waiting high
// surrogate from one chunk to the next.
#include "driver/utf16.h"

namespace gvl2db {
namespace {

// Decodes UTF-16 through a state that outlives each chunk: bytes are paired into units, units into
// code points, and these are written as UTF-8. A caller starts the decoder, feeds the chunks in
// order and must finish it, since only the end shows that a waiting byte or surrogate has no
// partner. The first error is kept and stops all later conversion.
bool is_high(unsigned u) {
  return u >= 0xd800 && u <= 0xdbff;
}
bool is_low(unsigned u) {
  return u >= 0xdc00 && u <= 0xdfff;
}

// Gets no surrogates: put_unit pairs or refuses them first. E9 gives C3 A9.
char* put_utf8(char* o, unsigned cp) {
  if (cp < 0x80) {
    *o++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *o++ = static_cast<char>(0xc0 | cp >> 6);
    *o++ = static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    *o++ = static_cast<char>(0xe0 | cp >> 12);
    *o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    *o++ = static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    *o++ = static_cast<char>(0xf0 | cp >> 18);
    *o++ = static_cast<char>(0x80 | (cp >> 12 & 0x3f));
    *o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    *o++ = static_cast<char>(0x80 | (cp & 0x3f));
  }
  return o;
}

// Converts the unit that starts at input byte `at`; on a lone surrogate
// records where it starts and gives null.
char* put_unit(Utf16Decoder& d, unsigned u, long long at, char* o) {
  if (d.high != 0) {
    if (!is_low(u)) {
      // The high surrogate is at fault, and it began one unit earlier.
      d.error_offset = at - 2;
      return nullptr;
    }
    // Each half carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600, in hex.
    unsigned cp = 0x10000 + ((d.high - 0xd800) << 10) + (u - 0xdc00);
    d.high = 0;
    return put_utf8(o, cp);
  }
  if (is_high(u)) {
    d.high = u;
    // Nothing is written yet; null is kept for errors.
    return o;
  }
  if (is_low(u)) {
    d.error_offset = at;
    return nullptr;
  }
  return put_utf8(o, u);
}

}  // namespace

Utf16Order utf16_order(const char* bytes, size_t length) {
  if (length < 2) return Utf16Order::kNone;
  const unsigned char a = static_cast<unsigned char>(bytes[0]);
  const unsigned char b = static_cast<unsigned char>(bytes[1]);
  if (a == 0xff && b == 0xfe) return Utf16Order::kLittleEndian;
  if (a == 0xfe && b == 0xff) return Utf16Order::kBigEndian;
  return Utf16Order::kNone;
}

Utf16Decoder start_utf16(Utf16Order order) {
  Utf16Decoder d;
  d.order = order;
  d.offset = 2;
  return d;
}

size_t utf16_to_utf8(Utf16Decoder& d, const char* in, size_t length, char* out) {
  if (d.error_offset >= 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
  const unsigned char* const end = p + length;
  const bool little = d.order == Utf16Order::kLittleEndian;
  char* o = out;
  // Completes the unit split by the last chunk; an empty chunk leaves it waiting.
  if (d.odd_byte >= 0 && p < end) {
    unsigned first = static_cast<unsigned>(d.odd_byte);
    unsigned u = little ? first | unsigned{*p} << 8 : first << 8 | *p;
    d.odd_byte = -1;
    ++p;
    ++d.offset;
    o = put_unit(d, u, d.offset - 2, o);
    if (o == nullptr) return 0;
  }
  for (; end - p >= 2; p += 2) {
    unsigned u = little ? p[0] | unsigned{p[1]} << 8 : unsigned{p[0]} << 8 | p[1];
    d.offset += 2;
    // ASCII takes the short way only when no high surrogate waits, as otherwise it is an error
    // put_unit must find.
    if (u < 0x80 && d.high == 0) {
      *o++ = static_cast<char>(u);
      continue;
    }
    o = put_unit(d, u, d.offset - 2, o);
    if (o == nullptr) return 0;
  }
  if (p < end) {
    d.odd_byte = *p;
    ++d.offset;
  }
  return static_cast<size_t>(o - out);
}

int finish_utf16(Utf16Decoder& d) {
  if (d.error_offset >= 0) return 0;
  const long long odd = d.odd_byte >= 0 ? 1 : 0;
  if (d.high != 0) {
    // The high surrogate comes before an odd byte, so it is named: FF FE 3D D8 41 gives 5 - 1 - 2
    // = 2.
    d.error_offset = d.offset - odd - 2;
  } else if (odd != 0) {
    d.error_offset = d.offset - 1;
  }
  return d.error_offset < 0 ? 1 : 0;
}

}  // namespace gvl2db
