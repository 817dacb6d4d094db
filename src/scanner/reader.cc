// The piece steps shared by the scan loop and the comment readers: tokens,
// the cut, and the ending of held texts.
#include "scanner/reader.h"

#include "base/char_class.h"

namespace gvl2db {
namespace {

void end_text(HeldText& t, const char* at) {
  if (t.held() && t.end == nullptr && t.start <= at) t.end = at;
}

// The cut characters of each comment kind.
uint32_t cut_classes(CommentKind kind) {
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

}  // namespace

void end_texts_at(Reader& s, const char* at) {
  end_text(s.last_piece, at);
  end_text(s.variable_name, at);
  end_text(s.init_type, at);
}

void advance_token(Reader& s) {
  end_texts_at(s, s.token_end);
  const char* p = s.token_end;
  while (p != s.text_end && has_class(*p, kDelimiter)) ++p;
  if (p == s.text_end) {
    s.cursor = nullptr;
    s.token_end = p;
    return;
  }
  const char* q = p + 1;
  while (q != s.text_end && !has_class(*q, kDelimiter)) ++q;
  s.cursor = p;
  s.token_end = q;
}

void cut_piece(Reader& s) {
  const uint32_t classes = cut_classes(s.comment_kind);
  s.last_piece = HeldText{s.cursor, nullptr};
  for (const char* p = s.cursor + 1; p != s.token_end; ++p) {
    // A single '/' is no cut character: only "//" begins a line comment.
    if (has_class(*p, classes) && (*p != '/' || begins_hidden_text(p, s.token_end))) {
      s.cursor = p;
      return;
    }
  }
  advance_token(s);
}

void pass_empty_piece(Reader& s) {
  if (s.comment_kind == CommentKind::kRecord && s.attribute_state == AttributeState::kReadingName) {
    clear_text(s.attribute_name);
  }
  advance_token(s);
}

void take_chars(Reader& s, size_t n) {
  s.cursor += n;
  if (s.cursor == s.token_end) pass_empty_piece(s);
}

}  // namespace gvl2db
