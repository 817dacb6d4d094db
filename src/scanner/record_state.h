// The state of the record being built, from one complete declaration to
// the next: the lifecycle's stage, the record template and the instance made
// from it, the record's name, and what the declaration said (its notes for
// the checks, its OPC UA pragmas, its section, location and type). The
// builder (record_builder.h) moves it through the stages; its satellites
// (opc_group, alias_info_pairs, opcua_mode, check_hooks, member_records)
// read and change it with the run (scan_run.h) beside it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_text.h"
#include "fields/field_table.h"
#include "records/opcua_type.h"
#include "records/record_type.h"
#include "types/type_table.h"

namespace gvl2db {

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
  // The mapping of its IEC type (the record type it gives), and the type
  // text it was made of (a null view: none), which a record whose TYPE is
  // that very text takes instead of mapping it again.
  RecordTypeChoice mapping;
  std::string_view mapped_from;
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

struct RecordState {
  RecordStage stage = RecordStage::kNone;
  // The variable name of the last complete declaration, for messages and the
  // template; `record_name_copy` holds it when the upper-casing of the type
  // text reached into it.
  bool record_name_held = false;
  std::string_view record_name;
  const char* record_place = nullptr;  // the variable name in the input
  std::string record_name_copy;

  TableRef record_template;
  TableRef instance;
  // `instance` holds a copy of the template (its block is reused), made for
  // a record attribute comment or a record the template cannot be written
  // from itself.
  bool instance_held = false;
  CheckNotes notes;
  // The OPC UA mode: the last complete declaration's mapped type, whether
  // its access right is write only and whether a pragma keeps it from being
  // published; the OPC UA pragmas read for the next declaration.
  OpcuaType opcua_type;
  bool write_only = false;
  bool opcua_blocked = false;
  OpcuaPragmas pragmas;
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
  // Whether the last complete declaration is of a structured type of the
  // run: its records are then one per member (member_records.h), of the
  // type read from its declared type.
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
  std::unique_ptr<RecordState> member_state;  // what applies a member's attributes
  // (OPC : 0) after the last complete declaration: TwinCAT's OPC server
  // does not serve the variable, so none of its records is written.
  bool opc_locked = false;
};

}  // namespace gvl2db
