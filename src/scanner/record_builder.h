// The record builder of the one scan: the record lifecycle's transitions,
// which move the record being built (record_state.h) through its stages
// with the run it belongs to (scan_run.h) beside it, and have its records
// written.
//
// The reader's rules (scanner.cc, opc_comment.cc, record_comment.cc) call
// the transitions below with what they recognised; the builder knows nothing
// of the input syntax. The lifecycle of a record is one stage:
//
//   kNone --";" with name and type--> kDeclared --"(*~"--> kPublished
//   kPublished --"*)" of that comment--> kPending --next piece outside comments
//       that opens none, or the end--> record written, kPublished
//   kPublished or kPending --"(*&" with an instance--> kAnnotating --"*)"-->
//       record written, kPublished ("**)": nothing written, kPublished)
//   any --":" or AT after a name, ":=", ";" without name or type--> kNone
//   (kDeclared --";" with name and type--> kDeclared, and so on)
//   In the OPC UA mode, a declaration that {attribute 'OPC.UA.DA' := '1'}
//   stands before goes from kDeclared to kPending at its ";".
#pragma once

#include <string_view>

#include "base/bounded_text.h"
#include "scanner/declaration_words.h"
#include "scanner/held_text.h"
#include "scanner/pragma_attribute.h"
#include "scanner/record_state.h"
#include "scanner/scan_run.h"

namespace gvl2db {

// The builder of one scan: the record being built, and the run it belongs to.
struct RecordBuilder {
  RecordState record;
  ScanRun run;
};

// A complete declaration as the reader saw it: its name and type text, and
// the ";" that ended it; when the notes are wanted, its words
// (declaration_words.h).
struct DeclarationText {
  HeldText variable;
  HeldText type;
  const char* semicolon = nullptr;
  std::string_view array;  // the whole type text of an array, from its ARRAY
  const DeclarationWords* words = nullptr;
};

// ";" after a variable name and a type text: a fresh record template.
void declaration_ended(RecordBuilder& b, const DeclarationText& d);
// A ";" without name or type, and ":" or AT after a variable name: no
// record, and no record name for the messages.
void declaration_dropped(RecordBuilder& b);
void name_taken(RecordBuilder& b);
// ":=" after a type text: no record until the next complete declaration.
void initial_value_started(RecordBuilder& b);
// VAR_GLOBAL or VAR (`constant` false), CONSTANT after it (true), END_VAR
// (false); and a location after AT in the input image (%I).
void section_read(RecordBuilder& b, bool constant);
void input_location_read(RecordBuilder& b);

// The attribute of a pragma outside comments (read only in the OPC UA
// mode), and a piece outside comments that no rule takes: what the OPC UA
// mode reads before a declaration (opcua_mode.h).
void pragma_attribute_read(RecordBuilder& b, const PragmaAttribute& a);
void opcua_word_read(RecordBuilder& b);
inline void word_read(RecordBuilder& b) {
  if (b.run.opcua) opcua_word_read(b);
}

// "(*~" opened, one of its groups read up to its second colon (the command
// and value as read, the group's "("), and its "*)".
void opc_comment_opened(RecordBuilder& b);
void opc_group_read(RecordBuilder& b, const BoundedText& command, const BoundedText& value,
                    const char* group);
void opc_comment_closed(RecordBuilder& b);

// "(*&" opened, one of its pairs read (name, value, where the name starts),
// its "*)", and its "**)" at `at`.
void record_comment_opened(RecordBuilder& b);
void pair_read(RecordBuilder& b, const BoundedText& name, const BoundedText& value,
               const char* place);
void record_comment_closed(RecordBuilder& b);
void record_comment_suppressed(RecordBuilder& b, const char* at);

// A piece outside comments that opens none, and the end of the text: a
// pending record is written.
void write_pending_record(RecordBuilder& b);

inline void piece_outside_comments(RecordBuilder& b) {
  if (b.record.stage == RecordStage::kPending) write_pending_record(b);
}
inline void text_ended(RecordBuilder& b) {
  piece_outside_comments(b);
}

}  // namespace gvl2db
