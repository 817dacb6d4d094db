// Steps of the scan shared between the scanner loop and the readers of the
// two attribute comment kinds.
#pragma once

#include "base/ascii.h"
#include "base/short_copy.h"
#include "scanner/scanner.h"

namespace gvl2db {

// Moves the cursor to the start of the next token (null at the end).
inline void advance_token(ScannerState& s) {
  char* text = s.text_end - s.delimiters.length;
  char* p = text + next_token_start(s.delimiters, static_cast<size_t>(s.next_token - text));
  if (p == s.text_end) {
    s.cursor = nullptr;
    s.token_end = s.next_token = p;
    return;
  }
  char* q = text + next_token_end(s.delimiters, static_cast<size_t>(p + 1 - text));
  s.cursor = p;
  s.token_end = q;
  if (*q != '\0') {
    *q = '\0';
    s.next_token = q + 1;
  } else {
    s.next_token = q;
  }
}

// Every piece that reaches a rule, a reader or the cut below is non-empty:
// the scan loop skips empty pieces first (skip_empty_piece), and every step
// ends on a non-empty piece or the end of the text (take_chars, continue_at).

// The piece at the cursor matched no rule: moves the cursor to the nearest
// cut character after the piece's first, or to the next token.
void cut_piece(ScannerState& s);

inline bool piece_empty(const ScannerState& s) {
  return s.cursor == s.token_end;
}

// Ends the piece at `stop`: the cursor moves there, or to the next token when
// `stop` is the token's end.
inline void continue_at(ScannerState& s, char* stop) {
  if (stop == s.token_end) {
    advance_token(s);
  } else {
    s.cursor = stop;
  }
}

// A "*)" or "**)" starts at p: the end of a record attribute comment.
inline bool closes_comment_at(const char* p) {
  return p[0] == '*' && (p[1] == ')' || (p[1] == '*' && p[2] == ')'));
}

inline void clear_text(BoundedText& t) {
  t.length = 0;
  t.text[0] = '\0';
}

// Appends the text [from, to) to `t`, as much of it as fits in 100
// characters (in upper case when `upper`).
inline void append_text(BoundedText& t, const char* from, const char* to, bool upper = false) {
  size_t n = static_cast<size_t>(to - from);
  const size_t room = kMaxText - t.length;
  if (n > room) n = room;
  char* out = t.text + t.length;
  if (upper) {
    copy_upper(out, from, n);
  } else {
    copy_short(out, from, n);
  }
  t.length += n;
  t.text[t.length] = '\0';
}

// Makes `t` the text [from, to), cut to 100 characters.
inline void set_text(BoundedText& t, const char* from, const char* to, bool upper = false) {
  t.length = 0;
  append_text(t, from, to, upper);
}

inline void append_char(BoundedText& t, char c) {
  if (t.length < kMaxText) {
    t.text[t.length++] = c;
    t.text[t.length] = '\0';
  }
}

// What the scan does with an empty piece: it is cut, and only a record
// attribute comment waiting for a name takes it first, as an empty name.
inline void skip_empty_piece(ScannerState& s) {
  if (s.comment_kind == CommentKind::kRecord && s.attribute_state == AttributeState::kReadingName) {
    clear_text(s.attribute_name);
  }
  advance_token(s);
}

// Takes the next n characters of the piece; a piece left empty is then
// skipped at once, as the next step of the loop would.
inline void take_chars(ScannerState& s, size_t n) {
  s.cursor += n;
  if (s.cursor == s.token_end) skip_empty_piece(s);
}

// Handle one piece inside an OPC attribute comment / a record attribute
// comment that no closing rule took.
void read_opc_piece(ScannerState& s);
void read_record_piece(ScannerState& s);

}  // namespace gvl2db
