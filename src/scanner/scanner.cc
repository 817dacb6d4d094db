// The scan loop: the rules outside comments, the closing rules inside them,
// and the moments at which records are prepared and written.
#include "scanner/scanner.h"

#include <charconv>
#include <cstring>

#include "base/ascii.h"
#include "base/byte_order_mark.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "records/record_type.h"
#include "scanner/check_hooks.h"
#include "scanner/opc_comment.h"
#include "scanner/record_comment.h"
#include "scanner/scan_state.h"

namespace gvl2db {
namespace {

const FieldNameClass kTse = classify_field_name("TSE");

void prepare_record_instance(ScannerState& s) {
  s.instance_held = copy_field_table(&s.instance, s.record_template.get()) == 1;
  if (s.instance_held) {
    FieldTable& t = *s.instance;
    char tse[16];
    const auto end = std::to_chars(tse, tse + sizeof tse, s.settings.default_tse).ptr;
    set_known_field(&t, kTse, std::string_view(tse, static_cast<size_t>(end - tse)));
    copy_info_tags(t.extras.info, s.settings.default_info);
    set_slot_value(t, kSlotType, select_record_type(t.fields[kSlotType].value).type,
                   Texts::kLasting);
  }
  clear_text(s.attribute_name);
}

void emit_record(ScannerState& s) {
  const BuiltRecord built = s.instance_held ? complete_record(*s.instance) : BuiltRecord{};
  if (write_record(*s.output, s.instance_held ? s.instance.get() : nullptr, built,
                   s.settings.default_opc_server.view(), s.channel_names, s.options)) {
    ++s.records_written;
  } else if (s.record_name_held && !s.output->out_of_memory) {
    // The record's channel name, when the checks came as far as making one.
    report_at({.at = s.record_place,
               .record = s.instance_held ? channel_of(*s.instance) : std::string_view()},
              "ERROR: Unable to write EPICS dB record for (%s).\n", s.record_name);
  }
}

void complete_pending_record(ScannerState& s) {
  prepare_record_instance(s);
  if (s.declaration_complete && s.opc_seen && s.instance_held) emit_record(s);
  s.instance_ready = false;
  s.record_pending = false;
}

// The variable name as the template and the messages see it: the text in
// the input, with the letters raised where the type text, raised to upper
// case where it lies, overlaps it.
void hold_record_name(ScannerState& s, std::string_view variable, std::string_view type) {
  const char* from = std::max(variable.data(), type.data());
  const char* to = std::min(variable.data() + variable.size(), type.data() + type.size());
  bool raised = false;
  for (const char* p = from; p < to; ++p) raised = raised || ascii_upper(*p) != *p;
  if (!raised) {
    s.record_name = variable;
  } else {
    s.record_name_copy.assign(variable);
    for (const char* p = from; p < to; ++p) {
      s.record_name_copy[static_cast<size_t>(p - variable.data())] = ascii_upper(*p);
    }
    s.record_name = s.record_name_copy;
  }
  s.record_name_held = true;
  s.record_place = variable.data();
}

// The ";" that ends a declaration: with a variable name and a type text,
// the declaration is complete and gets a fresh record template.
void end_declaration(ScannerState& s) {
  end_texts_at(s, s.cursor);
  const HeldText type = s.init_type.held() ? s.init_type : s.last_piece;
  if (s.variable_name.held() && type.held()) {
    if (s.options != nullptr) note_declaration(s, s.variable_name, type);
    hold_record_name(s, s.variable_name.view(), type.view());
    // The record name lasts until the next complete declaration, as the
    // template does; the type text is copied only when raising changes it.
    init_record_template(s.record_template, type.view(), s.record_name, Texts::kLasting,
                         s.record_place);
    const std::string_view written = type.view().substr(0, kMaxText);
    char upper[kMaxText];
    bool raised = false;
    for (size_t i = 0; i < written.size(); ++i) {
      upper[i] = ascii_upper(written[i]);
      raised = raised || upper[i] != written[i];
    }
    if (raised && s.record_template != nullptr) {
      set_slot_value(*s.record_template, kSlotType, std::string_view(upper, written.size()));
    }
    s.declaration_complete = true;
    s.instance_held = false;
  } else {
    s.declaration_complete = false;
    s.record_name_held = false;
  }
  s.opc_seen = false;
  s.instance_ready = false;
  s.variable_name = {};
  s.init_type = {};
  s.last_piece = HeldText{s.cursor + 1, nullptr};
  take_chars(s, 1);
}

// ":=" after a variable name: the type text ends here, the initial value
// follows.
void start_initial_value(ScannerState& s) {
  end_texts_at(s, s.cursor);
  s.init_type = s.last_piece;
  s.declaration_complete = false;
  s.last_piece = HeldText{s.cursor + 1, nullptr};
  take_chars(s, 2);
}

// ":" after a variable name: the name ends here, the type follows.
void take_name(ScannerState& s) {
  end_texts_at(s, s.cursor);
  s.variable_name = s.last_piece;
  s.record_name_held = false;
  s.declaration_complete = false;
  s.last_piece = HeldText{s.cursor + 1, nullptr};
  take_chars(s, 1);
}

// "AT" after a variable name: a location follows; nothing ends here.
void take_location(ScannerState& s) {
  s.variable_name = s.last_piece;
  s.record_name_held = false;
  s.declaration_complete = false;
  s.last_piece = HeldText{s.cursor, nullptr};
  take_chars(s, 2);
}

void open_opc_comment(ScannerState& s) {
  if (s.options != nullptr) note_opc_comment_opened(s);
  s.comment_kind = CommentKind::kOpc;
  s.comment_start = s.cursor;
  s.opc_seen = true;
  s.group_level = 0;
  s.last_piece = HeldText{s.cursor, nullptr};
  take_chars(s, 3);
}

// A record attribute comment takes over a pending record and prepares an
// instance of its own.
void open_record_comment(ScannerState& s) {
  if (s.options != nullptr) note_comment_opened(s);
  s.record_pending = false;
  prepare_record_instance(s);
  s.instance_ready = s.instance_held;
  s.comment_kind = CommentKind::kRecord;
  s.comment_start = s.cursor;
  s.attribute_state = AttributeState::kReadingName;
  s.last_piece = HeldText{s.cursor, nullptr};
  take_chars(s, 3);
}

void open_plain_comment(ScannerState& s) {
  s.comment_kind = CommentKind::kPlain;
  s.comment_start = s.cursor;
  s.last_piece = HeldText{s.cursor, nullptr};
  take_chars(s, 2);
}

// A pragma, a string literal or a line comment outside comments counts as
// white space: the token ends where it begins, and the next one begins
// after it. It ends every held text that is still open, and neither
// completes nor cancels a pending record.
void pass_over_hidden_text(ScannerState& s) {
  // For a pragma ("{"), its whole text runs from s.cursor to `end` (past its
  // "}", when it has one).
  const char* end = hidden_text_end(s.cursor, s.text_end, s.unclosed_quotes);
  end_texts_at(s, s.cursor);
  s.token_end = end;
  advance_token(s);
}

// Outside comments: the first rule that matches the piece.
void read_declaration_piece(ScannerState& s) {
  if (s.variable_name.held() && !s.init_type.held() && piece_begins(s, ":=")) {
    start_initial_value(s);
  } else if (piece_begins(s, ";")) {
    end_declaration(s);
  } else if (!s.variable_name.held() && piece_begins(s, ":")) {
    take_name(s);
  } else if (!s.variable_name.held() && piece_begins(s, "AT")) {
    take_location(s);
  } else if (piece_begins(s, "(*~")) {
    open_opc_comment(s);
  } else if (piece_begins(s, "(*&")) {
    open_record_comment(s);
  } else if (piece_begins(s, "(*")) {
    open_plain_comment(s);
  } else {
    cut_piece(s);
  }
}

// Inside a comment, a piece that begins with its closing.
void close_comment(ScannerState& s) {
  size_t closing = 2;
  if (s.comment_kind == CommentKind::kRecord && piece_begins(s, "**)")) {
    closing = 3;  // writes nothing
    if (s.options != nullptr) note_suppressing_close(s);
  } else if (s.comment_kind == CommentKind::kOpc) {
    s.record_pending = true;
  } else if (s.comment_kind == CommentKind::kRecord) {
    if (s.declaration_complete && s.opc_seen && s.instance_ready) emit_record(s);
    s.instance_ready = false;
  }
  s.comment_kind = CommentKind::kNone;
  s.last_piece = HeldText{s.cursor, nullptr};
  take_chars(s, closing);
}

void read_comment_piece(ScannerState& s) {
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

int scan_declarations(std::string_view text, DbOutput& output, WriteOptions* options,
                      ChannelNames* names, ScanEnd* end) {
  const void* zero = std::memchr(text.data(), '\0', text.size());
  if (zero != nullptr)
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
  ScannerState s;
  ChannelNames own_names;
  s.channel_names = names != nullptr ? names : &own_names;
  s.output = &output;
  s.options = options;
  s.text_end = text.data() + text.size();
  s.notes.since = text.data();
  // A UTF-8 byte order mark at the start is white space.
  s.token_end = text.data() + utf8_mark_length(text);
  advance_token(s);
  while (s.cursor != nullptr) {
    if (s.cursor == s.token_end) {
      pass_empty_piece(s);
    } else if (s.comment_kind == CommentKind::kNone && begins_hidden_text(s.cursor, s.token_end)) {
      pass_over_hidden_text(s);
    } else if (s.comment_kind == CommentKind::kNone) {
      if (s.record_pending && !piece_begins(s, "(*")) complete_pending_record(s);
      read_declaration_piece(s);
    } else if (closes_comment_at(s, s.cursor)) {
      close_comment(s);
    } else {
      read_comment_piece(s);
    }
  }
  if (s.record_pending) complete_pending_record(s);
  if (end != nullptr && s.comment_kind != CommentKind::kNone) {
    end->open_comment = s.comment_start - text.data();
  }
  return s.records_written;
}

}  // namespace gvl2db
