// The reader of the one scan: where it stands in the text, the texts it
// holds, the comment it is in and the sub-state of that comment's reading,
// and the steps on pieces that the scan loop and the two attribute comment
// readers share. It knows the input syntax and nothing of records: its rules
// call the record builder (record_builder.h) with what they recognised.
//
// The text is never edited. Where the reading of the text calls for a zero
// byte written over a character (the ":" that ends a variable name, the ";"
// of a declaration, the colons of an OPC group), the scan instead ends every
// held text that is still open at that character: a held text runs from its
// start to the first such character after it, or to the end of its token.
#pragma once

#include <string_view>

#include "base/bounded_text.h"
#include "scanner/held_text.h"
#include "scanner/hidden_text.h"

namespace gvl2db {

enum class CommentKind { kNone, kPlain, kOpc, kRecord };
enum class AttributeState { kReadingName, kAfterColon, kInQuotes };

struct Reader {
  const char* text_end = nullptr;
  const char* cursor = nullptr;     // start of the piece handled next; null at the end
  const char* token_end = nullptr;  // the end of the current token

  HeldText last_piece;
  HeldText variable_name;
  HeldText init_type;

  CommentKind comment_kind = CommentKind::kNone;
  const char* comment_start = nullptr;  // the "(*" of the comment opened last
  UnclosedQuotes unclosed_quotes;       // of the pragmas passed over so far

  // OPC attribute comment groups.
  int group_level = 0;
  const char* group_start = nullptr;  // the open group's "("
  BoundedText opc_command;
  BoundedText opc_value;

  // Record attribute comment pairs.
  AttributeState attribute_state = AttributeState::kReadingName;
  BoundedText attribute_name;
  const char* attribute_place = nullptr;  // the start of the pair's name
  BoundedText attribute_value;
};

inline std::string_view piece(const Reader& s) {
  return std::string_view(s.cursor, static_cast<size_t>(s.token_end - s.cursor));
}

// The piece begins with the characters of `prefix` (a literal).
template <size_t N>
inline bool piece_begins(const Reader& s, const char (&prefix)[N]) {
  if (static_cast<size_t>(s.token_end - s.cursor) < N - 1) return false;
  for (size_t i = 0; i + 1 < N; ++i) {
    if (s.cursor[i] != prefix[i]) return false;
  }
  return true;
}

// "*)", or "**)" in a record attribute comment, at `p` within the token.
inline bool closes_comment_at(const Reader& s, const char* p) {
  if (*p != '*') return false;
  const size_t left = static_cast<size_t>(s.token_end - p);
  return (left >= 2 && p[1] == ')') ||
         (s.comment_kind == CommentKind::kRecord && left >= 3 && p[1] == '*' && p[2] == ')');
}

// Where a zero byte would be written over the character at `at`: every open
// held text that starts at or before it ends there.
void end_texts_at(Reader& s, const char* at);

// Moves the cursor to the start of the next token (null at the end of the
// text); the texts still open end with the token.
void advance_token(Reader& s);

// The piece matched no rule: the cursor moves to the nearest cut character
// of the context after the piece's first, or to the next token.
void cut_piece(Reader& s);

// Ends the piece at `stop`: the cursor moves there, or to the next token when
// `stop` is the token's end.
inline void continue_at(Reader& s, const char* stop) {
  if (stop == s.token_end) {
    advance_token(s);
  } else {
    s.cursor = stop;
  }
}

// Takes the next n characters of the piece; a piece left empty is then
// passed over as the scan loop passes over any empty piece.
void take_chars(Reader& s, size_t n);

// What the scan does with an empty piece: it goes on to the next token, and
// a record attribute comment waiting for a name takes it as an empty name.
void pass_empty_piece(Reader& s);

}  // namespace gvl2db
