// The state of the one scan, and the steps on pieces that the scan loop and
// the two attribute comment readers share.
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
#include "dbwriter/db_output.h"
#include "fields/field_table.h"
#include "records/channel_names.h"
#include "records/opcua_type.h"
#include "scanner/hidden_text.h"
#include "scanner/settings.h"

namespace gvl2db {

struct WriteOptions;

enum class CommentKind { kNone, kPlain, kOpc, kRecord };
enum class AttributeState { kReadingName, kAfterColon, kInQuotes };

// A text held by the scan: none, open (its end not yet known), or ended.
struct HeldText {
  const char* start = nullptr;  // null: none held
  const char* end = nullptr;    // null while open
  bool held() const { return start != nullptr; }
  std::string_view view() const {
    return std::string_view(start, static_cast<size_t>(end - start));
  }
};

// What the scan keeps for the checks of a run with options (check_hooks.h).
struct CheckNotes {
  BoundedText declared_type;     // the last complete declaration's IEC type as written
  std::string_view mapped_type;  // the record type the mapping gives it
  bool after_published = false;  // the open record attribute comment cancelled a pending record
  int settings = 0;              // its pairs that were settings
  int fields = 0;                // and those that were not
  const char* since = nullptr;   // where the text of the next declaration may begin
  BoundedText several_names;     // the names of the last declaration of several, as written
};

// The values of the TwinCAT OPC UA attributes in the pragmas before a
// declaration ({attribute 'OPC.UA.DA' := '1'}), as written between their
// quotes; a null view: not given.
struct OpcuaPragmas {
  std::string_view publish;      // OPC.UA.DA
  std::string_view access;       // OPC.UA.DA.Access
  std::string_view description;  // OPC.UA.DA.Description
  int words = 0;                 // pieces outside comments read since the last of them
};

struct ScannerState {
  const char* text_end = nullptr;
  const char* cursor = nullptr;     // start of the piece handled next; null at the end
  const char* token_end = nullptr;  // the end of the current token

  HeldText last_piece;
  HeldText variable_name;
  HeldText init_type;
  // The variable name of the last complete declaration, for messages and the
  // template; `record_name_copy` holds it when the upper-casing of the type
  // text reached into it.
  bool record_name_held = false;
  std::string_view record_name;
  const char* record_place = nullptr;  // the variable name in the input
  std::string record_name_copy;

  CommentKind comment_kind = CommentKind::kNone;
  const char* comment_start = nullptr;  // the "(*" of the comment opened last
  bool declaration_complete = false;
  bool opc_seen = false;
  bool record_pending = false;
  bool instance_ready = false;
  TableRef record_template;
  TableRef instance;
  bool instance_held = false;  // `instance` holds a copy of the template (its block is reused)
  int records_written = 0;
  GeneratorSettings settings;
  DbOutput* output = nullptr;
  ChannelNames* channel_names = nullptr;  // the names written so far in the run
  WriteOptions* options = nullptr;        // none in a run without options
  CheckNotes notes;
  UnclosedQuotes unclosed_quotes;  // of the pragmas passed over so far
  // The OPC UA mode: the last complete declaration's mapped type, whether
  // its access right is write only and whether a pragma keeps it from being
  // published; the OPC UA pragmas read for the next declaration.
  OpcuaType opcua_type;
  bool write_only = false;
  bool opcua_blocked = false;
  OpcuaPragmas pragmas;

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

inline std::string_view piece(const ScannerState& s) {
  return std::string_view(s.cursor, static_cast<size_t>(s.token_end - s.cursor));
}

// The piece begins with the characters of `prefix` (a literal).
template <size_t N>
inline bool piece_begins(const ScannerState& s, const char (&prefix)[N]) {
  if (static_cast<size_t>(s.token_end - s.cursor) < N - 1) return false;
  for (size_t i = 0; i + 1 < N; ++i) {
    if (s.cursor[i] != prefix[i]) return false;
  }
  return true;
}

// "*)", or "**)" in a record attribute comment, at `p` within the token.
inline bool closes_comment_at(const ScannerState& s, const char* p) {
  if (*p != '*') return false;
  const size_t left = static_cast<size_t>(s.token_end - p);
  return (left >= 2 && p[1] == ')') ||
         (s.comment_kind == CommentKind::kRecord && left >= 3 && p[1] == '*' && p[2] == ')');
}

// Where a zero byte would be written over the character at `at`: every open
// held text that starts at or before it ends there.
void end_texts_at(ScannerState& s, const char* at);

// Moves the cursor to the start of the next token (null at the end of the
// text); the texts still open end with the token.
void advance_token(ScannerState& s);

// The piece matched no rule: the cursor moves to the nearest cut character
// of the context after the piece's first, or to the next token.
void cut_piece(ScannerState& s);

// Ends the piece at `stop`: the cursor moves there, or to the next token when
// `stop` is the token's end.
inline void continue_at(ScannerState& s, const char* stop) {
  if (stop == s.token_end) {
    advance_token(s);
  } else {
    s.cursor = stop;
  }
}

// Takes the next n characters of the piece; a piece left empty is then
// passed over as the scan loop passes over any empty piece.
void take_chars(ScannerState& s, size_t n);

// What the scan does with an empty piece: it goes on to the next token, and
// a record attribute comment waiting for a name takes it as an empty name.
void pass_empty_piece(ScannerState& s);

}  // namespace gvl2db
