// The delimiter map: one bit per byte of the text, set where the byte is a
// blank, tab, carriage return or line feed (or lies past the text's end).
//
// It is computed once, sixteen bytes at a time, before the scan edits the
// text; finding where a token starts and ends is then a matter of counting
// zero bits in a word rather than testing byte after byte. The scan only
// writes zero bytes over delimiters or inside tokens it has already taken,
// so the map stays true for the text still ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gvl2db {

struct DelimiterMap {
  const char* text = nullptr;
  size_t length = 0;                 // bytes of text; bits from here on are set
  std::unique_ptr<uint64_t[]> bits;  // bit i of word i/64: byte i is a delimiter
};

// Builds the map of text[0, length). Gives false when the bits cannot be
// allocated: the queries then read the text byte by byte instead.
bool build_delimiter_map(DelimiterMap& map, const char* text, size_t length);

// The byte-by-byte readings, for a map without bits.
size_t next_token_start_slow(const DelimiterMap& map, size_t from);
size_t next_token_end_slow(const DelimiterMap& map, size_t from);

// The first byte at or after `from` that is no delimiter, or the length.
// (Inline: the scan asks twice per token.)
inline size_t next_token_start(const DelimiterMap& map, size_t from) {
  if (from >= map.length) return map.length;
  if (map.bits == nullptr) return next_token_start_slow(map, from);
  size_t w = from / 64;
  uint64_t free_bits = ~map.bits[w] & (~uint64_t{0} << (from % 64));
  const size_t last_word = map.length / 64;
  while (free_bits == 0) {
    if (++w > last_word) return map.length;
    free_bits = ~map.bits[w];
  }
  size_t at = w * 64 + static_cast<size_t>(__builtin_ctzll(free_bits));
  return at < map.length ? at : map.length;
}

// The first delimiter at or after `from` (at most the length).
inline size_t next_token_end(const DelimiterMap& map, size_t from) {
  if (from >= map.length) return map.length;
  if (map.bits == nullptr) return next_token_end_slow(map, from);
  size_t w = from / 64;
  uint64_t set_bits = map.bits[w] & (~uint64_t{0} << (from % 64));
  while (set_bits == 0) set_bits = map.bits[++w];  // the bit at `length` ends the search
  return w * 64 + static_cast<size_t>(__builtin_ctzll(set_bits));
}

}  // namespace gvl2db
