// The piece steps shared by the scan loop and the comment readers that are
// not inline: the ending of open texts and the cut of a comment kind known
// only at run time.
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

}  // namespace gvl2db
