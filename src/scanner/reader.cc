// The piece steps shared by the scan loop and the comment readers that are
// not inline: the cut and the empty piece.
#include "scanner/reader.h"

#include <initializer_list>

namespace gvl2db {
namespace {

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

}  // namespace

void end_open_texts(Reader& s, const char* at) {
  bool open = false;
  for (HeldText* t : {&s.last_piece, &s.variable_name, &s.init_type}) {
    if (!t->held() || t->end != nullptr) continue;
    if (t->start <= at) {
      t->end = at;
    } else {
      open = true;
    }
  }
  s.texts_open = open;
}

void cut_piece(Reader& s) {
  // One pass finds the cut and the token's end, whichever comes first.
  const uint32_t stops = cut_classes(s.comment_kind) | kDelimiter;
  // Inside a comment nothing reads the last piece, and its "*)" holds a new
  // one: holding it there would only keep the texts open.
  if (s.comment_kind == CommentKind::kNone) hold_piece(s, s.cursor);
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

void pass_empty_piece(Reader& s) {
  if (s.comment_kind == CommentKind::kRecord && s.attribute_state == AttributeState::kReadingName) {
    clear_text(s.attribute_name);
  }
  advance_token(s, s.cursor);
}

}  // namespace gvl2db
