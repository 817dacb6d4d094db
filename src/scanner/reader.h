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

#include <string>
#include <string_view>

#include "base/bounded_text.h"
#include "base/char_class.h"
#include "scanner/declaration_words.h"
#include "scanner/held_text.h"
#include "scanner/hidden_text.h"

namespace gvl2db {

enum class CommentKind { kNone, kPlain, kOpc, kRecord };
enum class AttributeState { kReadingName, kAfterColon, kInQuotes };

struct Reader {
  const char* text_end = nullptr;
  // The start of the piece handled next; null at the end. The token the
  // piece belongs to runs on to the first delimiter or the end of the text:
  // each step finds that end in the same pass that finds its own stop, so
  // every byte of a token is read once.
  const char* cursor = nullptr;

  HeldText last_piece;
  HeldText variable_name;
  HeldText init_type;
  // False only while none of the three is open: most token ends then have
  // nothing to end. Every text opened is a new last piece (hold_piece).
  bool texts_open = false;

  // The words after VAR_GLOBAL or VAR are its qualifiers until the first
  // other word; the word after AT is the variable's location.
  bool section_head = false;
  bool location_next = false;
  // The ARRAY that begins the type text of the declaration being read.
  const char* array_type = nullptr;

  // The words of the declaration being read, when the builder wants them.
  DeclarationWords words;
  // The builder wants the attributes of pragmas (the OPC UA mode); the room
  // of a value whose escapes change it.
  bool attributes_wanted = false;
  std::string attribute_room;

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

// The current token ends at `p`: `p` is the end of the text or a delimiter.
inline bool ends_token(const Reader& s, const char* p) {
  return p == s.text_end || has_class(*p, kDelimiter);
}

// The piece begins with the characters of `prefix` (a literal). No
// delimiter stands in a prefix, so characters that match it lie within the
// piece's token: only the end of the text bounds them.
template <size_t N>
inline bool piece_begins(const Reader& s, const char (&prefix)[N]) {
  if (static_cast<size_t>(s.text_end - s.cursor) < N - 1) return false;
  for (size_t i = 0; i + 1 < N; ++i) {
    if (s.cursor[i] != prefix[i]) return false;
  }
  return true;
}

// "*)", or "**)" in a record attribute comment, at `p` within the token.
inline bool closes_comment_at(const Reader& s, const char* p) {
  if (*p != '*') return false;
  const size_t left = static_cast<size_t>(s.text_end - p);
  return (left >= 2 && p[1] == ')') ||
         (s.comment_kind == CommentKind::kRecord && left >= 3 && p[1] == '*' && p[2] == ')');
}

// The last piece starts at `start`, its end not yet known.
inline void hold_piece(Reader& s, const char* start) {
  s.last_piece = HeldText{start, nullptr};
  s.texts_open = true;
}

void end_open_texts(Reader& s, const char* at);

// Where a zero byte would be written over the character at `at`: every open
// held text that starts at or before it ends there.
[[gnu::always_inline]] inline void end_texts_at(Reader& s, const char* at) {
  if (s.texts_open) end_open_texts(s, at);
}

// Moves the cursor past the delimiters at `from` to the start of the next
// token (null at the end of the text).
inline void skip_delimiters(Reader& s, const char* from) {
  while (from != s.text_end && has_class(*from, kDelimiter)) ++from;
  s.cursor = from != s.text_end ? from : nullptr;
}

// The current token ends at `token_end` (ends_token): the texts still open
// end with it, and the cursor moves to the next token.
[[gnu::always_inline]] inline void advance_token(Reader& s, const char* token_end) {
  end_texts_at(s, token_end);
  skip_delimiters(s, token_end);
}

// The cut characters of each comment kind.
constexpr uint32_t cut_classes(CommentKind kind) {
  switch (kind) {
    case CommentKind::kNone:
      return kColon | kSemicolon | kOpenParen | kHidesText;
    case CommentKind::kOpc:
      return kColon | kSemicolon | kStar | kCloseParen;
    case CommentKind::kPlain:
    case CommentKind::kRecord:
      break;
  }
  return kColon | kSemicolon | kStar;
}

// The cut in a comment of kind `kind` (kNone: outside comments), which the
// caller knows: see cut_piece.
template <CommentKind kind>
[[gnu::always_inline]] inline void cut_piece_in(Reader& s) {
  // One pass finds the cut and the token's end, whichever comes first.
  constexpr uint32_t stops = cut_classes(kind) | kDelimiter;
  // Inside a comment nothing reads the last piece, and its "*)" holds a new
  // one: holding it there would only keep the texts open.
  if constexpr (kind == CommentKind::kNone) hold_piece(s, s.cursor);
  const char* p = s.cursor + 1;
  for (; p != s.text_end; ++p) {
    if (!has_class(*p, stops)) continue;
    if (has_class(*p, kDelimiter)) break;
    // A single '/' is no cut character: only "//" begins a line comment.
    if (*p != '/' || begins_hidden_text(p, s.text_end)) {
      s.cursor = p;
      return;
    }
  }
  advance_token(s, p);
}

// The piece matched no rule: the cursor moves to the nearest cut character
// of the context after the piece's first, or to the next token.
void cut_piece(Reader& s);

// What the scan does with an empty piece, the cursor at its token's end: it
// goes on to the next token, and a record attribute comment waiting for a
// name takes it as an empty name.
[[gnu::always_inline]] inline void pass_empty_piece(Reader& s) {
  if (s.comment_kind == CommentKind::kRecord && s.attribute_state == AttributeState::kReadingName) {
    clear_text(s.attribute_name);
  }
  advance_token(s, s.cursor);
}

// Ends the piece at `stop`: the cursor moves there, or to the next token when
// `stop` is the token's end.
[[gnu::always_inline]] inline void continue_at(Reader& s, const char* stop) {
  if (ends_token(s, stop)) {
    advance_token(s, stop);
  } else {
    s.cursor = stop;
  }
}

// Takes the next n characters of the piece; a piece left empty is then
// passed over as every empty piece is.
[[gnu::always_inline]] inline void take_chars(Reader& s, size_t n) {
  s.cursor += n;
  if (ends_token(s, s.cursor)) pass_empty_piece(s);
}

}  // namespace gvl2db
