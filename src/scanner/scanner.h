// The declaration scanner: one pass over the global variables text that
// recognises declarations and the three comment kinds, and has a record
// written for every published variable.
//
// The text is cut into tokens at blanks, tabs, carriage returns and line
// feeds (each delimiter that ends a token is overwritten with a zero byte),
// and tokens into pieces at the cut characters of the current context. The
// state keeps references into the text, which the scan edits in place, so the
// buffer must outlive the scan.
#pragma once

#include <cstddef>

#include "dbwriter/db_output.h"
#include "fields/field_table.h"
#include "records/record_checks.h"
#include "scanner/delimiters.h"
#include "scanner/settings.h"

namespace gvl2db {

enum class CommentKind { kNone, kPlain, kOpc, kRecord };
enum class AttributeState { kReadingName, kAfterColon, kInQuotes };

// A kept text of at most 100 characters.
struct BoundedText {
  char text[kMaxText + 1] = "";
  size_t length = 0;
};

struct WriteOptions;

// What the scan keeps for the checks of a run with options (check_hooks.h).
struct CheckNotes {
  BoundedText declared_type;     // the last complete declaration's IEC type as written
  char mapped_type[11] = "";     // the record type the mapping gives it
  bool after_published = false;  // the open record attribute comment cancelled a pending record
  int settings = 0;              // its pairs that were settings
  int fields = 0;                // and those that were not
};

struct ScannerState {
  char* cursor = nullptr;      // start of the piece handled next; null at the end
  char* token_end = nullptr;   // the zero byte that ends the current token
  char* next_token = nullptr;  // where the next token is searched from
  char* text_end = nullptr;    // the zero byte that ends the text
  DelimiterMap delimiters;     // where the tokens of the text start and end
  char* last_piece = nullptr;
  char* variable_name = nullptr;
  char* init_type = nullptr;
  char* record_name = nullptr;
  CommentKind comment_kind = CommentKind::kNone;
  bool declaration_complete = false;
  bool opc_seen = false;
  bool record_pending = false;
  bool instance_ready = false;
  TableRef record_template;
  TableRef instance;
  TableRef spare_instance;  // the block of a released instance, kept for the next one
  int records_written = 0;
  GeneratorSettings settings;
  DbOutput* output = nullptr;
  ChannelNames channel_names;
  WriteOptions* options = nullptr;  // none in a run without options
  CheckNotes notes;

  // OPC attribute comment groups.
  int group_level = 0;
  BoundedText opc_command;
  BoundedText opc_value;

  // Record attribute comment pairs.
  AttributeState attribute_state = AttributeState::kReadingName;
  BoundedText attribute_name;
  BoundedText attribute_value;
};

// Scans the zero-terminated `text` (edited in place) and writes the records
// to `output`, as `options` ask when given. Gives the number of records
// written.
int scan_declarations(char* text, DbOutput& output, WriteOptions* options = nullptr);

}  // namespace gvl2db
