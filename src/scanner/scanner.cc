// The scan loop: tokens, the cut, the declaration rules R1-R7 outside
// comments and the closing rules E1-E4 inside them, and the moments at which
// records are prepared and written.
#include "scanner/scanner.h"

#include <cstring>

#include "base/ascii.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "scanner/check_hooks.h"
#include "scanner/scanner_internal.h"

namespace gvl2db {
namespace {

// The cut characters, one table lookup per byte; which of them cut depends
// on the context. (Tokens come from the delimiter map.)
enum : unsigned char {
  kColonSemi = 4,   // ':' ';' cut everywhere
  kOpenParen = 8,   // '(' cuts outside comments
  kStar = 16,       // '*' cuts inside comments
  kCloseParen = 32  // ')' cuts inside OPC attribute comments
};

struct CharClasses {
  unsigned char of[256] = {};
  constexpr CharClasses() {
    of[static_cast<unsigned char>(':')] = kColonSemi;
    of[static_cast<unsigned char>(';')] = kColonSemi;
    of[static_cast<unsigned char>('(')] = kOpenParen;
    of[static_cast<unsigned char>('*')] = kStar;
    of[static_cast<unsigned char>(')')] = kCloseParen;
  }
};
constexpr CharClasses kClasses;

inline unsigned char class_of(char c) {
  return kClasses.of[static_cast<unsigned char>(c)];
}

unsigned char cut_mask(CommentKind kind) {
  switch (kind) {
    case CommentKind::kNone:
      return kColonSemi | kOpenParen;
    case CommentKind::kOpc:
      return kColonSemi | kStar | kCloseParen;
    case CommentKind::kPlain:
    case CommentKind::kRecord:
      break;
  }
  return kColonSemi | kStar;
}

inline bool begins_with(const char* p, char a, char b) {
  return p[0] == a && p[1] == b;
}
inline bool begins_with(const char* p, char a, char b, char c) {
  return p[0] == a && p[1] == b && p[2] == c;
}

void prepare_record_instance(ScannerState& s) {
  if (s.instance == nullptr) s.instance = std::move(s.spare_instance);
  copy_field_table(&s.instance, s.record_template.get());
  char tse[21];
  format_int(tse, s.settings.default_tse);
  // A copy of a template holds TSE in slot 5; setting it there directly is
  // what set_field would do.
  FieldEntry* slot5 = s.instance != nullptr ? field_at(*s.instance, 5) : nullptr;
  if (slot5 != nullptr && slot5->name_length == 3 && slot5->key == name_key("TSE", 3)) {
    set_entry_value(*slot5, tse);
  } else {
    set_field(s.instance.get(), "TSE", tse);
  }
  if (s.instance != nullptr) {
    if (char* type = slot_value(*s.instance, kSlotType)) select_record_type(type, type);
  }
  clear_text(s.attribute_name);
}

void emit_record(ScannerState& s) {
  if (write_record(*s.output, s.instance.get(), &s.settings, &s.channel_names, s.options)) {
    ++s.records_written;
  } else if (s.record_name != nullptr) {
    report("ERROR: Unable to write EPICS dB record for (%s).\n", s.record_name);
  }
}

void complete_pending_record(ScannerState& s) {
  prepare_record_instance(s);
  if (s.declaration_complete && s.opc_seen && s.instance != nullptr &&
      s.record_template != nullptr) {
    emit_record(s);
  }
  s.instance_ready = false;
  s.record_pending = false;
}

// R2: the ";" that ends a declaration.
void end_declaration(ScannerState& s) {
  *s.cursor = '\0';
  s.record_name = s.variable_name;
  char* type_text = s.init_type != nullptr ? s.init_type : s.last_piece;
  if (s.options != nullptr && s.variable_name != nullptr && type_text != nullptr) {
    note_declaration(s, type_text,
                     s.init_type != nullptr ? type_text + std::strlen(type_text) : s.cursor);
  }
  if (type_text != nullptr) {
    for (char* p = type_text; *p != '\0'; ++p) *p = ascii_upper(*p);
  }
  if (s.variable_name != nullptr && type_text != nullptr) {
    init_record_template(s.record_template, type_text, s.variable_name);
    s.declaration_complete = true;
    // The instance is released; its block waits for the next one.
    if (s.instance != nullptr) s.spare_instance = std::move(s.instance);
  } else {
    s.declaration_complete = false;
    s.record_name = nullptr;
  }
  s.opc_seen = false;
  s.instance_ready = false;
  s.variable_name = nullptr;
  s.init_type = nullptr;
  s.last_piece = s.cursor + 1;
  take_chars(s, 1);
}

// R1 to R7, outside comments.
void apply_declaration_rules(ScannerState& s) {
  char* p = s.cursor;
  if (s.variable_name != nullptr && s.init_type == nullptr && begins_with(p, ':', '=')) {
    *p = '\0';  // R1: initial value; the type text ends here
    s.init_type = s.last_piece;
    s.declaration_complete = false;
    s.last_piece = p + 1;
    take_chars(s, 2);
  } else if (p[0] == ';') {
    end_declaration(s);  // R2
  } else if (s.variable_name == nullptr && p[0] == ':') {
    *p = '\0';  // R3: the name ends here
    s.variable_name = s.last_piece;
    s.record_name = nullptr;
    s.declaration_complete = false;
    s.last_piece = p + 1;
    take_chars(s, 1);
  } else if (s.variable_name == nullptr && begins_with(p, 'A', 'T')) {
    s.variable_name = s.last_piece;  // R4: a location follows the name
    s.record_name = nullptr;
    s.declaration_complete = false;
    s.last_piece = p;
    take_chars(s, 2);
  } else if (begins_with(p, '(', '*', '~')) {
    s.comment_kind = CommentKind::kOpc;  // R5
    s.opc_seen = true;
    s.group_level = 0;
    s.last_piece = p;
    take_chars(s, 3);
  } else if (begins_with(p, '(', '*', '&')) {
    if (s.options != nullptr) note_comment_opened(s);
    s.record_pending = false;  // R6
    prepare_record_instance(s);
    s.instance_ready = s.instance != nullptr && s.record_template != nullptr;
    s.comment_kind = CommentKind::kRecord;
    s.attribute_state = AttributeState::kReadingName;
    s.last_piece = p;
    take_chars(s, 3);
  } else if (begins_with(p, '(', '*')) {
    s.comment_kind = CommentKind::kPlain;  // R7
    s.last_piece = p;
    take_chars(s, 2);
  } else {
    cut_piece(s);
  }
}

// E1 to E4, then the reader of the comment's interior.
void apply_closing_rules(ScannerState& s) {
  char* p = s.cursor;
  if (p[0] == '*') {
    size_t consumed = 0;
    if (s.comment_kind == CommentKind::kRecord && begins_with(p, '*', '*', ')')) {
      consumed = 3;  // E2: writes nothing
      if (s.options != nullptr) note_suppressing_close(s);
    } else if (p[1] == ')') {
      consumed = 2;
      if (s.comment_kind == CommentKind::kOpc) {
        s.record_pending = true;  // E1
      } else if (s.comment_kind == CommentKind::kRecord) {
        if (s.declaration_complete && s.opc_seen && s.instance_ready) emit_record(s);  // E3
        s.instance_ready = false;
      }  // else E4
    }
    if (consumed != 0) {
      s.comment_kind = CommentKind::kNone;
      s.last_piece = p;
      take_chars(s, consumed);
      return;
    }
  }
  switch (s.comment_kind) {
    case CommentKind::kOpc:
      read_opc_piece(s);
      break;
    case CommentKind::kRecord:
      read_record_piece(s);
      break;
    case CommentKind::kPlain:
    case CommentKind::kNone:
      cut_piece(s);
      break;
  }
}

}  // namespace

void cut_piece(ScannerState& s) {
  const unsigned char mask = cut_mask(s.comment_kind);
  s.last_piece = s.cursor;
  for (char* p = s.cursor + 1; p != s.token_end; ++p) {
    if (class_of(*p) & mask) {
      s.cursor = p;
      return;
    }
  }
  advance_token(s);
}

int scan_declarations(char* text, DbOutput& output, WriteOptions* options) {
  ScannerState s;
  s.output = &output;
  s.options = options;
  if (text == nullptr) return 0;
  s.next_token = text;
  const size_t length = std::strlen(text);
  s.text_end = text + length;
  build_delimiter_map(s.delimiters, text, length);  // without the bits, it reads byte by byte
  advance_token(s);
  while (s.cursor != nullptr) {
    if (piece_empty(s)) {
      skip_empty_piece(s);
      continue;
    }
    if (s.record_pending && s.comment_kind == CommentKind::kNone &&
        !begins_with(s.cursor, '(', '*')) {
      complete_pending_record(s);
    }
    if (s.comment_kind == CommentKind::kNone) {
      apply_declaration_rules(s);
    } else {
      apply_closing_rules(s);
    }
  }
  if (s.record_pending) complete_pending_record(s);
  return s.records_written;
}

}  // namespace gvl2db
