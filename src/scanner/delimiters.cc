// Building and reading the delimiter map.
#include "scanner/delimiters.h"

#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gvl2db {
namespace {

// Marks each blank, tab, line feed and carriage return of a text as one set bit, 64 bytes to a
// word: full words first, then one last word byte by byte. The slow readings test the text itself,
// for a map whose bits could not be allocated.
inline bool is_delimiter(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

#if defined(__SSE2__)
inline uint64_t mask16(const char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i d = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
  return static_cast<uint32_t>(_mm_movemask_epi8(d));
}
#endif

}  // namespace

bool build_delimiter_map(DelimiterMap& map, const char* text, size_t length) {
  // One spare word: the bit at `length` is always there, and always set.
  const size_t words = length / 64 + 1;
  map.text = text;
  map.length = length;
  map.bits.reset(new (std::nothrow) uint64_t[words]);
  // The text and length are already set here, which is all the byte-by-byte readings need.
  if (map.bits == nullptr) return false;
  size_t w = 0;
  for (; (w + 1) * 64 <= length; ++w) {
    const char* p = text + w * 64;
    uint64_t bits = 0;
#if defined(__SSE2__)
    bits = mask16(p) | mask16(p + 16) << 16 | mask16(p + 32) << 32 | mask16(p + 48) << 48;
#else
    for (int i = 0; i < 64; ++i) bits |= uint64_t{is_delimiter(p[i])} << i;
#endif
    map.bits[w] = bits;
  }
  // Token bytes are cleared from a word of ones. With length 70, w is 1: bits 0 to 5 follow the
  // text and bit 6, the one at `length`, stays set and stops next_token_end.
  uint64_t last = ~uint64_t{0};  // past the end: all set
  for (size_t i = w * 64; i < length; ++i) {
    if (!is_delimiter(text[i])) last &= ~(uint64_t{1} << (i - w * 64));
  }
  map.bits[w] = last;
  return true;
}

size_t next_token_start_slow(const DelimiterMap& map, size_t from) {
  while (from < map.length && is_delimiter(map.text[from])) ++from;
  return from;
}

size_t next_token_end_slow(const DelimiterMap& map, size_t from) {
  while (from < map.length && !is_delimiter(map.text[from])) ++from;
  return from;
}

}  // namespace gvl2db
