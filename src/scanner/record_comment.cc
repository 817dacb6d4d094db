// The pairs of a record attribute comment.
//
// Every character is read once: NAME:X1:ABC-DEF sets NAME once, to
// X1:ABC-DEF. A "*)" or "**)" inside a name, an unquoted value or a quoted
// text without its closing quote still ends the comment there, while a piece
// that holds the closing quote is taken up to that quote whatever it holds.
#include "scanner/record_comment.h"

namespace gvl2db {
namespace {

std::string_view text_between(const char* from, const char* to) {
  return std::string_view(from, static_cast<size_t>(to - from));
}

void read_name(Reader& r) {
  if (*r.cursor == ':') {
    if (!r.attribute_name.empty()) {
      clear_text(r.attribute_value);
      r.attribute_state = AttributeState::kAfterColon;
    }
    take_chars(r, 1);
    return;
  }
  const char* p = r.cursor;
  while (!ends_token(r, p) && *p != ':' && !closes_comment_at(r, p)) ++p;
  set_slice(r.attribute_name, text_between(r.cursor, p));
  r.attribute_place = r.cursor;
  continue_at(r, p);
}

void read_unquoted_value(Reader& r, RecordBuilder& b) {
  const char* p = r.cursor;
  while (!ends_token(r, p) && *p != '"' && *p != '*') ++p;
  set_slice(r.attribute_value, text_between(r.cursor, p));
  r.attribute_state = AttributeState::kReadingName;
  pair_read(b, r.attribute_name, r.attribute_value, r.attribute_place);
  if (p != r.text_end && *p == '"') {
    take_chars(r, static_cast<size_t>(p + 1 - r.cursor));  // past the quote that ended the value
  } else if (p == r.cursor) {
    cut_piece(r);  // an empty value before a lone "*": the cut passes over that "*"
  } else {
    continue_at(r, p);
  }
}

void read_quoted_piece(Reader& r, RecordBuilder& b) {
  // One pass looks for the quote up to the token's end and notes the first
  // close of the comment on the way, which counts only without a quote.
  const char* close = nullptr;
  const char* p = r.cursor;
  for (; !ends_token(r, p) && *p != '"'; ++p) {
    if (close == nullptr && closes_comment_at(r, p)) close = p;
  }
  if (p != r.text_end && *p == '"') {
    append_after_blank(r.attribute_value, text_between(r.cursor, p));
    r.attribute_state = AttributeState::kReadingName;
    pair_read(b, r.attribute_name, r.attribute_value, r.attribute_place);
    take_chars(r, static_cast<size_t>(p + 1 - r.cursor));
    return;
  }
  if (close != nullptr) p = close;
  append_after_blank(r.attribute_value, text_between(r.cursor, p));
  continue_at(r, p);
}

// One piece that does not close the comment, by the state of its pair.
[[gnu::always_inline]] inline void read_record_piece(Reader& r, RecordBuilder& b) {
  switch (r.attribute_state) {
    case AttributeState::kReadingName:
      read_name(r);
      break;
    case AttributeState::kAfterColon:
      if (*r.cursor == '"') {
        r.attribute_state = AttributeState::kInQuotes;
        take_chars(r, 1);
      } else {
        read_unquoted_value(r, b);
      }
      break;
    case AttributeState::kInQuotes:
      read_quoted_piece(r, b);
      break;
  }
}

}  // namespace

void read_record_pieces(Reader& r, RecordBuilder& b) {
  while (r.cursor != nullptr && !closes_comment_at(r, r.cursor)) read_record_piece(r, b);
}

}  // namespace gvl2db
