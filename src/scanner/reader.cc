// The piece steps shared by the scan loop and the comment readers that are
// not inline: the ending of open texts, the cut of a comment kind known only
// at run time, and the empty piece.
#include "scanner/reader.h"

#include <initializer_list>

namespace gvl2db {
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
  switch (s.comment_kind) {
    case CommentKind::kNone:
      cut_piece_in<CommentKind::kNone>(s);
      break;
    case CommentKind::kOpc:
      cut_piece_in<CommentKind::kOpc>(s);
      break;
    case CommentKind::kPlain:
    case CommentKind::kRecord:
      cut_piece_in<CommentKind::kPlain>(s);
      break;
  }
}

void pass_empty_piece(Reader& s) {
  if (s.comment_kind == CommentKind::kRecord && s.attribute_state == AttributeState::kReadingName) {
    clear_text(s.attribute_name);
  }
  advance_token(s, s.cursor);
}

}  // namespace gvl2db
