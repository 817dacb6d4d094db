// A kept text of at most 100 characters, built from one or more pieces.
//
// A text taken whole from one piece is a slice of the bytes it came from;
// only when a second piece is joined to it, or its letters are raised, is
// it copied into its own room.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace gvl2db {

inline constexpr size_t kMaxText = 100;  // longest kept name, value or command

// The first `n` bytes of `text` (all of it when shorter): substr(0, n)
// without its test of the start, which the write path paid a call for.
constexpr std::string_view text_head(std::string_view text, size_t n) {
  return std::string_view(text.data(), text.size() < n ? text.size() : n);
}

struct BoundedText {
  const char* slice = "";  // the text, unless it is owned
  size_t length = 0;
  bool owned = false;  // the text is in `own`
  char own[kMaxText];

  std::string_view view() const { return std::string_view(owned ? own : slice, length); }
  bool empty() const { return length == 0; }
};

inline void clear_text(BoundedText& t) {
  t.slice = "";
  t.length = 0;
  t.owned = false;
}

// Makes `t` the first 100 characters of `from`, a slice that must outlive it.
inline void set_slice(BoundedText& t, std::string_view from) {
  from = from.substr(0, kMaxText);
  t.slice = from.data();
  t.length = from.size();
  t.owned = false;
}

// Appends as much of `piece` as fits in 100 characters; a text joined from
// two pieces is copied into its own room.
inline void append_text(BoundedText& t, std::string_view piece) {
  if (t.length == 0) {
    set_slice(t, piece);
    return;
  }
  if (!t.owned) {
    std::memmove(t.own, t.slice, t.length);
    t.owned = true;
  }
  const size_t n = piece.size() < kMaxText - t.length ? piece.size() : kMaxText - t.length;
  std::memcpy(t.own + t.length, piece.data(), n);
  t.length += n;
}

// Makes `t` an own copy of `from` (cut to 100 characters).
inline void copy_text(BoundedText& t, std::string_view from) {
  from = from.substr(0, kMaxText);
  std::memmove(t.own, from.data(), from.size());
  t.length = from.size();
  t.owned = true;
}

// Appends `piece` to a value read in pieces: after one blank, unless the
// value is still empty; the plain version append_after_blank is tested
// against.
inline void append_after_blank_plain(BoundedText& value, std::string_view piece) {
  if (!value.empty()) append_text(value, " ");
  append_text(value, piece);
}

// Where the input holds the value's slice, one blank and the piece in a row,
// the slice grows over them (to 100 characters) and nothing is copied.
inline void append_after_blank(BoundedText& value, std::string_view piece) {
  const char* end = value.slice + value.length;
  if (!value.owned && !value.empty() && end + 1 == piece.data() && *end == ' ') {
    const size_t joined = value.length + 1 + piece.size();
    value.length = joined < kMaxText ? joined : kMaxText;
    return;
  }
  append_after_blank_plain(value, piece);
}

// Makes `t` the text `from` holds: the same slice, or a copy of its own.
inline void keep_text(BoundedText& t, const BoundedText& from) {
  if (from.owned) {
    copy_text(t, from.view());
  } else {
    t.slice = from.slice;
    t.length = from.length;
    t.owned = false;
  }
}

}  // namespace gvl2db
