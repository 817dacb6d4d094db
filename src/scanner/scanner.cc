// The scan loop: the reader's rules outside comments and the closing rules
// inside them, each calling the record builder with what it recognised.
#include "scanner/scanner.h"

#include <cstring>

#include "base/ascii.h"
#include "base/byte_order_mark.h"
#include "dbwriter/db_writer.h"
#include "epics/embedded_dbd.h"
#include "scanner/opc_comment.h"
#include "scanner/reader.h"
#include "scanner/record_builder.h"
#include "scanner/record_comment.h"

namespace gvl2db {
namespace {

// The ";" that ends a declaration: with a variable name and a type text,
// the declaration is complete.
// Without a variable name no held text is read, and none is held but the
// last piece (the type text follows the name), which is replaced here.
void end_declaration(Reader& r, RecordBuilder& b) {
  if (!r.variable_name.held()) {
    declaration_dropped(b);
  } else {
    end_texts_at(r, r.cursor);
    const HeldText type = r.init_type.held() ? r.init_type : r.last_piece;
    if (type.held()) {
      // The whole type text from its ARRAY, for an array.
      const char* type_end = r.init_type.held() ? r.init_type.end : r.cursor;
      const std::string_view array =
          r.array_type != nullptr && r.array_type < type_end
              ? std::string_view(r.array_type, static_cast<size_t>(type_end - r.array_type))
              : std::string_view();
      if (r.words.wanted) end_declaration_words(r.words, type.end, r.cursor);
      declaration_ended(b, {.variable = r.variable_name,
                            .type = type,
                            .semicolon = r.cursor,
                            .array = array,
                            .words = r.words.wanted ? &r.words : nullptr});
      if (r.words.wanted) restart_words(r.words, r.cursor);
    } else {
      declaration_dropped(b);
    }
    r.variable_name = {};
    r.init_type = {};
  }
  r.array_type = nullptr;
  hold_piece(r, r.cursor + 1);
  take_chars(r, 1);
}

// ":=" after a variable name: the type text ends here, the initial value
// follows.
void start_initial_value(Reader& r, RecordBuilder& b) {
  end_texts_at(r, r.cursor);
  r.init_type = r.last_piece;
  if (r.words.wanted) end_type_words(r.words, r.init_type.end);
  initial_value_started(b);
  hold_piece(r, r.cursor + 1);
  take_chars(r, 2);
}

// ":" after a variable name: the name ends here, the type follows.
void take_name(Reader& r, RecordBuilder& b) {
  end_texts_at(r, r.cursor);
  r.array_type = nullptr;
  r.variable_name = r.last_piece;
  if (r.words.wanted) take_name_words(r.words);
  name_taken(b);
  hold_piece(r, r.cursor + 1);
  take_chars(r, 1);
}

// "AT" after a variable name: a location follows; nothing ends here.
void take_location(Reader& r, RecordBuilder& b) {
  r.variable_name = r.last_piece;
  if (r.words.wanted) take_name_words(r.words);
  name_taken(b);
  r.location_next = true;
  hold_piece(r, r.cursor);
  take_chars(r, 2);
}

void open_opc_comment(Reader& r, RecordBuilder& b) {
  opc_comment_opened(b);
  r.comment_kind = CommentKind::kOpc;
  r.comment_start = r.cursor;
  r.group_level = 0;
  take_chars(r, 3);
}

void open_record_comment(Reader& r, RecordBuilder& b) {
  record_comment_opened(b);
  clear_text(r.attribute_name);
  r.comment_kind = CommentKind::kRecord;
  r.comment_start = r.cursor;
  r.attribute_state = AttributeState::kReadingName;
  take_chars(r, 3);
}

void open_plain_comment(Reader& r) {
  r.comment_kind = CommentKind::kPlain;
  r.comment_start = r.cursor;
  take_chars(r, 2);
}

// A pragma, a string literal or a line comment outside comments counts as
// white space: the token ends where it begins, and the next one begins
// after it. It ends every held text that is still open, and neither
// completes nor cancels a pending record.
void pass_over_hidden_text(Reader& r, RecordBuilder& b) {
  // For a pragma ("{"), its whole text runs from r.cursor to `end` (past its
  // "}", when it has one).
  const char* end = hidden_text_end(r.cursor, r.text_end, r.unclosed_quotes);
  end_texts_at(r, r.cursor);
  if (*r.cursor == '{' && r.attributes_wanted) {
    PragmaAttribute attribute;
    if (read_pragma_attribute(r.cursor, end, r.attribute_room, attribute)) {
      pragma_attribute_read(b, attribute);
    }
  }
  if (r.words.wanted) pass_words(r.words, r.cursor, end);
  skip_delimiters(r, end);
}

// "(*~", "(*&" or "(*" at the cursor. The opening holds no piece: nothing
// reads the last piece inside the comment and its closing holds a new one,
// so that the end of the opening's token has no text of its own to end.
void open_comment(Reader& r, RecordBuilder& b) {
  if (piece_begins(r, "(*~")) {
    open_opc_comment(r, b);
  } else if (piece_begins(r, "(*&")) {
    open_record_comment(r, b);
  } else {
    open_plain_comment(r);
  }
}

// The word at the cursor is `upper` in any letter case, no name character
// after it.
template <size_t N>
bool word_is(const Reader& r, const char (&upper)[N]) {
  constexpr size_t n = N - 1;
  if (static_cast<size_t>(r.text_end - r.cursor) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (ascii_upper(r.cursor[i]) != upper[i]) return false;
  }
  return r.cursor + n == r.text_end || !has_class(r.cursor[n], kNameChar);
}

// The words the sections and locations are read by: VAR_GLOBAL or VAR opens
// a section, CONSTANT among the qualifiers after it makes its variables
// constants, END_VAR closes it; a location after AT that begins with %I is
// in the input image.
void read_keyword(Reader& r, RecordBuilder& b) {
  if (r.location_next) {
    r.location_next = false;
    if (r.cursor[0] == '%' && r.text_end - r.cursor > 1 && ascii_upper(r.cursor[1]) == 'I') {
      input_location_read(b);
    }
    return;
  }
  if (r.variable_name.held() && !r.init_type.held() && r.array_type == nullptr &&
      ascii_upper(r.cursor[0]) == 'A' && word_is(r, "ARRAY")) {
    r.array_type = r.cursor;
    return;
  }
  if (r.section_head) {
    if (word_is(r, "CONSTANT")) {
      section_read(b, true);
      return;
    }
    if (word_is(r, "RETAIN") || word_is(r, "PERSISTENT") || word_is(r, "NON_RETAIN")) return;
    r.section_head = false;
  }
  const char first = ascii_upper(r.cursor[0]);
  if (first == 'V' && (word_is(r, "VAR_GLOBAL") || word_is(r, "VAR"))) {
    r.section_head = true;
    section_read(b, false);
  } else if (first == 'E' && word_is(r, "END_VAR")) {
    section_read(b, false);
  }
}

// A piece outside comments that no rule takes: a word, up to the cut.
void read_word(Reader& r, RecordBuilder& b) {
  piece_outside_comments(b);
  read_keyword(r, b);
  word_read(b);
  // A "(" glued to the type's name, the piece still open (STRING(80),
  // INT(0..9)), goes on in that piece: the type text is the whole type.
  if (*r.cursor == '(' && r.variable_name.held() && r.last_piece.end == nullptr) {
    const char* type = r.last_piece.start;
    cut_piece_in<CommentKind::kNone>(r);
    r.last_piece.start = type;
    return;
  }
  cut_piece_in<CommentKind::kNone>(r);
}

// Outside comments: the rule for the piece's first character, or the cut.
// A piece that opens a comment or hides text leaves a pending record
// pending; every other piece writes it first.
void read_declaration_piece(Reader& r, RecordBuilder& b) {
  switch (*r.cursor) {
    case '{':
    case '\'':
    case '"':
      pass_over_hidden_text(r, b);
      return;
    case '/':
      if (begins_hidden_text(r.cursor, r.text_end)) {
        pass_over_hidden_text(r, b);
        return;
      }
      break;
    case '(':
      if (piece_begins(r, "(*")) {
        open_comment(r, b);
        return;
      }
      break;
    case ';':
      piece_outside_comments(b);
      end_declaration(r, b);
      return;
    case ':':
      if (!r.variable_name.held()) {
        piece_outside_comments(b);
        take_name(r, b);
        return;
      }
      if (!r.init_type.held() && piece_begins(r, ":=")) {
        piece_outside_comments(b);
        start_initial_value(r, b);
        return;
      }
      break;
    case 'A':
      if (!r.variable_name.held() && piece_begins(r, "AT")) {
        piece_outside_comments(b);
        take_location(r, b);
        return;
      }
      break;
    default:
      break;
  }
  read_word(r, b);
}

// Inside a comment, a piece that begins with its closing.
void close_comment(Reader& r, RecordBuilder& b) {
  size_t closing = 2;
  if (r.comment_kind == CommentKind::kRecord && piece_begins(r, "**)")) {
    closing = 3;  // writes nothing
    record_comment_suppressed(b, r.cursor);
  } else if (r.comment_kind == CommentKind::kOpc) {
    opc_comment_closed(b);
  } else if (r.comment_kind == CommentKind::kRecord) {
    record_comment_closed(b);
  }
  if (r.words.wanted) pass_words(r.words, r.comment_start, r.cursor + closing);
  r.comment_kind = CommentKind::kNone;
  hold_piece(r, r.cursor);
  take_chars(r, closing);
}

// Inside a comment: its pieces up to its closing (or the end of the text).
void read_comment_pieces(Reader& r, RecordBuilder& b) {
  switch (r.comment_kind) {
    case CommentKind::kOpc:
      read_opc_pieces(r, b);
      break;
    case CommentKind::kRecord:
      read_record_pieces(r, b);
      break;
    case CommentKind::kPlain:
    case CommentKind::kNone:
      while (r.cursor != nullptr && !closes_comment_at(r, r.cursor)) {
        cut_piece_in<CommentKind::kPlain>(r);
      }
      break;
  }
}

}  // namespace

namespace {

int scan(std::string_view text, DbOutput& output, WriteOptions* options, ChannelNames* names,
         ScanEnd* end, bool write_in_place) {
  const void* zero = std::memchr(text.data(), '\0', text.size());
  if (zero != nullptr)
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
  Reader r;
  RecordBuilder b;
  ChannelNames own_names;
  b.run.channel_names = names != nullptr ? names : &own_names;
  b.run.output = &output;
  b.run.write_in_place = write_in_place;
  b.run.options = options;
  b.run.opcua = options != nullptr && options->device == Device::kOpcua;
  b.run.types = options != nullptr ? options->types : nullptr;
  if (options != nullptr && options->opcua_subscription.data() != nullptr) {
    copy_text(b.run.settings.default_opc_server, options->opcua_subscription);
  }
  // Which fields a record type has: judged by the run's definitions, or by
  // EPICS 7's own.
  static const DbdDefinitions kEmbedded = embedded_dbd_definitions();
  b.run.definitions =
      options != nullptr && options->checks != nullptr ? options->checks->definitions : &kEmbedded;
  b.record.notes.wanted =
      b.run.opcua || b.run.types != nullptr ||
      (options != nullptr && (options->checks != nullptr || options->written != nullptr));
  r.words.wanted = b.record.notes.wanted;
  start_words(r.words, text.data(), &r.variable_name);
  r.attributes_wanted = b.run.opcua;
  r.text_end = text.data() + text.size();
  // A UTF-8 byte order mark at the start is white space.
  skip_delimiters(r, text.data() + utf8_mark_length(text));
  // Every step leaves the cursor on a piece that is not empty.
  while (r.cursor != nullptr) {
    if (r.comment_kind == CommentKind::kNone) {
      read_declaration_piece(r, b);
    } else {
      read_comment_pieces(r, b);
      if (r.cursor != nullptr) close_comment(r, b);
    }
  }
  text_ended(b);
  if (end != nullptr && r.comment_kind != CommentKind::kNone) {
    end->open_comment = r.comment_start - text.data();
  }
  return b.run.records_written;
}

}  // namespace

int scan_declarations(std::string_view text, DbOutput& output, WriteOptions* options,
                      ChannelNames* names, ScanEnd* end) {
  return scan(text, output, options, names, end, true);
}

int scan_declarations_plain(std::string_view text, DbOutput& output, WriteOptions* options,
                            ChannelNames* names, ScanEnd* end) {
  return scan(text, output, options, names, end, false);
}

}  // namespace gvl2db
