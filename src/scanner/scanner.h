// The declaration scanner: one pass over the global variables text that
// recognises declarations and the three comment kinds, and has a record
// written for every published variable.
//
// How the text is read (docs/input-grammar.md says it at length):
//
// - The text is cut into tokens at blanks, tabs, carriage returns and line
//   feeds, and tokens into pieces at the cut characters of the current
//   context: ':' and ';' everywhere, '(', '{', quotes and "//" outside
//   comments, '*' inside comments, ')' inside OPC attribute comments. The scan handles one piece
//   at a time, and each rule takes a few characters at the start of a piece.
// - Outside comments: a ":=" after a name starts an initial value, a ';'
//   ends a declaration, a ':' (or AT) after a name starts its type, and
//   "(*~", "(*&" and "(*" open the three comment kinds. The variable name is
//   the piece before the ':' or AT, the type text the piece before the ';'
//   or ":=".
// - Outside comments, a piece that begins with "//" (a line comment), "{" (a
//   pragma) or a quote (a string literal) is passed over as white space up
//   to the construct's end (scanner/hidden_text.h); a UTF-8 byte order mark
//   at the start of the text is white space too.
// - Inside comments: "*)" (in a record attribute comment also "**)") at the
//   start of a piece closes the comment; every other piece goes to the
//   reader of the comment kind.
// - An OPC attribute comment after a complete declaration publishes it: its
//   record is written at the next piece outside comments that does not open
//   one, or at the end of the text. A record attribute comment instead
//   prepares a record of its own, written at its "*)".
#pragma once

#include <string_view>

#include "dbwriter/db_output.h"
#include "records/channel_names.h"

namespace gvl2db {

struct WriteOptions;

// How the text ended: where the comment still open at its end (if any)
// opened, as the offset of its "(*" in the text.
struct ScanEnd {
  long long open_comment = -1;  // -1: every comment was closed
};

// Scans `text` up to its first zero byte and writes the records to
// `output`, as `options` ask when given. With `names`, the channel names
// written before (by the scans of earlier files of the run) count as used,
// and the names this scan writes are added there. Gives the number of
// records written; with `end`, also says how the text ended.
int scan_declarations(std::string_view text, DbOutput& output, WriteOptions* options = nullptr,
                      ChannelNames* names = nullptr, ScanEnd* end = nullptr);

// The same scan with every pending record written from an instance copied
// from its template, the plain way; scan_declarations writes a record
// without a record attribute comment from the template itself where it
// can, and must write the same bytes and messages.
int scan_declarations_plain(std::string_view text, DbOutput& output,
                            WriteOptions* options = nullptr, ChannelNames* names = nullptr,
                            ScanEnd* end = nullptr);

}  // namespace gvl2db
