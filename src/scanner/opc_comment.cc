// The groups of an OPC attribute comment.
//
// A group is read a piece at a time: "(" opens it, the command runs to the
// first colon (its pieces joined and raised to upper case), the value to
// the second colon (its pieces joined by one blank), and what follows is a
// remark, passed over up to the ")" that closes the group. Every character
// of a command or value is read once: a ";" or a lone "*" belongs to it. A
// ")" anywhere in a command or value still closes the group, and a "*)"
// still closes the comment.
#include "scanner/opc_comment.h"

#include <climits>
#include <initializer_list>

#include "base/char_class.h"

namespace gvl2db {
namespace {

// Where the text of a command or value piece that begins at `p` ends: at a
// ':' or ')', at a "*)", or at the token's end.
const char* group_text_end(const Reader& r, const char* p) {
  for (; p != r.text_end; ++p) {
    if (!has_class(*p, kDelimiter | kColon | kCloseParen | kStar)) continue;
    if (*p != '*' || closes_comment_at(r, p)) break;
  }
  return p;
}

// Appends the command or value characters of the piece and stops the piece
// where they end: a command's pieces are joined without a blank, a value's
// by one (whitespace runs inside a value become one blank).
[[gnu::always_inline]] inline void read_group_text(Reader& r, BoundedText& into, bool value) {
  const char* stop = group_text_end(r, r.cursor);
  const std::string_view piece(r.cursor, static_cast<size_t>(stop - r.cursor));
  if (value) {
    append_after_blank(into, piece);
  } else {
    append_text(into, piece);
  }
  continue_at(r, stop);
}

// A ':' of the open group at the cursor: it ends the command (level 1) or
// the value (level 2), and the value's end reads the group.
[[gnu::always_inline]] inline void take_group_colon(Reader& r, RecordBuilder& b) {
  end_texts_at(r, r.cursor);
  if (r.group_level < INT_MAX) ++r.group_level;
  if (r.group_level == 3) opc_group_read(b, r.opc_command, r.opc_value, r.group_start);
  take_chars(r, 1);
}

// "(" at group level 0 opens a group. Its command, and after the colon its
// value, that lie in the token are read here as their pieces would be, one
// after another: the step stops where the token ends or a text ends at
// anything but a colon, and the pieces that follow are read one at a time.
void open_group(Reader& r, RecordBuilder& b) {
  r.group_level = 1;
  r.group_start = r.cursor;
  clear_text(r.opc_command);
  clear_text(r.opc_value);
  take_chars(r, 1);
  for (BoundedText* text : {&r.opc_command, &r.opc_value}) {
    const char* p = r.cursor;
    if (p == nullptr) return;
    const char* stop = group_text_end(r, p);
    if (stop != p) set_slice(*text, std::string_view(p, static_cast<size_t>(stop - p)));
    if (stop == r.text_end || *stop != ':') {
      continue_at(r, stop);
      return;
    }
    r.cursor = stop;
    take_group_colon(r, b);
  }
}

// One piece that does not close the comment, by its first character and
// the group level.
[[gnu::always_inline]] inline void read_opc_piece(Reader& r, RecordBuilder& b) {
  switch (*r.cursor) {
    case '(':
      if (r.group_level == 0) {
        open_group(r, b);
        return;
      }
      break;
    case ')':
      if (r.group_level >= 1) {
        r.group_level = 0;
        take_chars(r, 1);
        return;
      }
      break;
    case ':':
      if (r.group_level >= 1) {
        take_group_colon(r, b);
        return;
      }
      break;
    default:
      break;
  }
  if (r.group_level == 1) {
    read_group_text(r, r.opc_command, false);
  } else if (r.group_level == 2) {
    read_group_text(r, r.opc_value, true);
  } else {
    cut_piece_in<CommentKind::kOpc>(r);  // outside groups and after the second colon: passed over
  }
}

}  // namespace

void read_opc_pieces(Reader& r, RecordBuilder& b) {
  while (r.cursor != nullptr && !closes_comment_at(r, r.cursor)) read_opc_piece(r, b);
}

}  // namespace gvl2db
