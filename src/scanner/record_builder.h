// The record builder of the one scan: the record template of the last
// complete declaration and the instance made from it, the record lifecycle,
// the run's settings, the channel names written so far, the writer call, and
// what the checks of a run with options are told.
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

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_text.h"
#include "dbwriter/db_output.h"
#include "epics/dbd_reader.h"
#include "epics/record_fit.h"
#include "fields/field_table.h"
#include "records/channel_names.h"
#include "records/opcua_type.h"
#include "scanner/declaration_words.h"
#include "scanner/held_text.h"
#include "scanner/pragma_attribute.h"
#include "scanner/settings.h"
#include "types/type_table.h"

namespace gvl2db {

struct WriteOptions;

enum class RecordStage {
  kNone,        // no complete declaration to make a record of
  kDeclared,    // a complete declaration, not published (yet)
  kPublished,   // an OPC attribute comment opened after it
  kPending,     // that comment closed: the record waits for the next piece
  kAnnotating,  // in a record attribute comment with an instance of its own
};

// What the builder keeps for the checks of a run with options (check_hooks.h).
struct CheckNotes {
  // The run's checks or the OPC UA mode read each complete declaration.
  bool wanted = false;
  std::string_view variable;     // the last complete declaration's variable name
  BoundedText declared_type;     // its IEC type as written
  std::string_view mapped_type;  // the record type the mapping gives it
  bool after_published = false;  // the open record attribute comment cancelled a pending record
  int settings = 0;              // its pairs that were settings
  int fields = 0;                // and those that were not
  BoundedText several_names;     // the names of the last declaration of several, as written
  // Of such a declaration: each of its names (the texts between its commas),
  // and the words they were written in.
  std::vector<std::string_view> names;
  int name_words = 0;
};

// The values of the TwinCAT OPC UA attributes in pragmas
// ({attribute 'OPC.UA.DA' := '1'}): the first two as written between their
// quotes (a null view: not given), the description as its escapes read.
struct OpcuaAttributes {
  std::string_view publish;  // OPC.UA.DA
  std::string_view access;   // OPC.UA.DA.Access
  bool described = false;    // OPC.UA.DA.Description given
  std::string description;
};

// The pragmas before a declaration count for it when nothing but its name,
// or the names of a declaration of several, stands between them and it:
// `since_word` holds those read since the last piece outside comments that
// no rule takes (a word), `before_word` the last of them that words
// followed, and `words` how many did. Once the name is taken, words no
// longer move them: what the pragmas from the name to the ";" say counts
// for no declaration.
struct OpcuaPragmas {
  OpcuaAttributes since_word;
  OpcuaAttributes before_word;
  int words = 0;       // the words after before_word, up to the name
  bool named = false;  // the declaration's name is taken
};

// settings.default_tse as the instances' TSE holds it, and the number it was
// written for.
struct TseText {
  int number = -2;
  uint8_t length = 2;
  char text[12] = "-2";  // the longest int and its sign
};

struct RecordBuilder {
  RecordStage stage = RecordStage::kNone;
  bool opcua = false;  // the run writes for the OPC UA device support (opcua_mode.h)
  // The variable name of the last complete declaration, for messages and the
  // template; `record_name_copy` holds it when the upper-casing of the type
  // text reached into it.
  bool record_name_held = false;
  std::string_view record_name;
  const char* record_place = nullptr;  // the variable name in the input
  std::string record_name_copy;

  TableRef record_template;
  TableRef instance;
  bool instance_held = false;  // `instance` holds a copy of the template (its block is reused)
  int records_written = 0;
  GeneratorSettings settings;
  DbOutput* output = nullptr;
  ChannelNames* channel_names = nullptr;  // the names written so far in the run
  WriteOptions* options = nullptr;        // none in a run without options
  // The record definitions that decide which fields a record type has: the
  // run's, or the embedded ones in a run without.
  const DbdDefinitions* definitions = nullptr;
  std::unique_ptr<RecordFitCache> fit_cache;  // made at the first record fitted
  CheckNotes notes;
  // The OPC UA mode: the last complete declaration's mapped type, whether
  // its access right is write only and whether a pragma keeps it from being
  // published; the OPC UA pragmas read for the next declaration.
  OpcuaType opcua_type;
  bool write_only = false;
  bool opcua_blocked = false;
  OpcuaPragmas pragmas;
  TseText tse;
  // The section being read is a CONSTANT one, and the last complete
  // declaration is of one: its records are inputs whatever its access right.
  bool constant_section = false;
  bool constant = false;
  // The declaration being read, and the last complete one, is located in
  // the input image (AT %I...).
  bool location_input = false;
  bool at_input = false;
  // The last complete declaration's string of more than 39 characters has
  // been warned of.
  bool string_cut_reported = false;
  // The data types the run defines (none when it defines none), and whether
  // the last complete declaration is of a structured type: its records are
  // then one per member (member_records.h), of the type read from its
  // declared type.
  const TypeTable* types = nullptr;
  bool structured = false;
  bool array_refused = false;  // an array of scalars too large for records per element
  TypeSpec structured_type;
  // A variable of a subrange type of the run: its bounds, which an output
  // record takes as DRVL and DRVH too.
  const TypeSpec* subrange = nullptr;
  // A variable of an enumeration type: the record type it gives (mbbo,
  // longout, int64out: enum_states.h), else empty.
  std::string_view enum_record;
  TableRef member_record;  // the room member records are made in, one after another
  std::unique_ptr<RecordBuilder> member_builder;  // what applies a member's attributes
  // (OPC : 0) after the last complete declaration: TwinCAT's OPC server
  // does not serve the variable, so none of its records is written.
  bool opc_locked = false;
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
void note_opcua_word(RecordBuilder& b);
inline void word_read(RecordBuilder& b) {
  if (b.opcua) note_opcua_word(b);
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

// The run's --name-prefix (a null view: none), and whether the run judges
// texts by record definitions (--strict, --dbd) instead of the generator's
// own limits: what completing and fitting each record, a variable's or a
// member's, asks of the run.
std::string_view run_name_prefix(const RecordBuilder& b);
bool run_limits_from_definitions(const RecordBuilder& b);

// A completed record of type index `type` fitted to that type's definition
// (the run's, or EPICS 7's): a field an OPC property set that the type lacks
// left out, with its warning naming `variable` (the variable, or a member
// as VARIABLE.member), and (`cut_texts`, a run with definitions) its texts
// cut to their fields.
void fit_instance(RecordBuilder& b, FieldTable& t, int type, bool cut_texts,
                  std::string_view variable);
inline void piece_outside_comments(RecordBuilder& b) {
  if (b.stage == RecordStage::kPending) write_pending_record(b);
}
inline void text_ended(RecordBuilder& b) {
  piece_outside_comments(b);
}

}  // namespace gvl2db
