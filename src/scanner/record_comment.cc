// Record attribute comments: pairs NAME:value or NAME:"quoted value" that set
// fields of the record instance or change the run-wide settings.
//
// Every character is read once: NAME:X1:ABC-DEF sets NAME once, to
// X1:ABC-DEF. A "*)" or "**)" inside a name, an unquoted value or a quoted
// text without its closing quote still ends the comment there, while a piece
// that holds the closing quote is taken up to that quote whatever it holds.
#include <cstring>

#include "base/messages.h"
#include "scanner/check_hooks.h"
#include "scanner/scanner_internal.h"

namespace gvl2db {
namespace {

void apply_attribute_pair(ScannerState& s) {
  const bool setting = apply_setting(&s.settings, s.attribute_name.text, s.attribute_value.text);
  if (s.options != nullptr) note_attribute_pair(s, setting);
  if (setting) return;
  if (set_field(s.instance.get(), s.attribute_name.text, s.attribute_value.text) == nullptr &&
      s.record_name != nullptr) {
    report("ERROR: Unable to add %s:%s for %s.\n", s.attribute_name.text, s.attribute_value.text,
           s.record_name);
  }
}

void read_name(ScannerState& s) {
  char* p = s.cursor;
  if (*p == ':') {
    if (s.attribute_name.length > 0) {
      clear_text(s.attribute_value);
      s.attribute_state = AttributeState::kAfterColon;
    }
    take_chars(s, 1);
    return;
  }
  while (p != s.token_end && *p != ':' && !closes_comment_at(p)) ++p;
  set_text(s.attribute_name, s.cursor, p);
  continue_at(s, p);
}

void read_unquoted_value(ScannerState& s) {
  char* p = s.cursor;
  while (p != s.token_end && *p != '"' && *p != '*') ++p;
  set_text(s.attribute_value, s.cursor, p);
  s.attribute_state = AttributeState::kReadingName;
  apply_attribute_pair(s);
  if (p != s.token_end && *p == '"') {
    take_chars(s, static_cast<size_t>(p + 1 - s.cursor));  // past the quote that ended the value
  } else if (p == s.cursor) {
    cut_piece(s);  // an empty value before a lone "*": the cut skips that "*"
  } else {
    continue_at(s, p);
  }
}

void read_quoted_piece(ScannerState& s) {
  char* p = s.cursor;
  if (s.attribute_value.length > 0) append_char(s.attribute_value, ' ');
  char* quote = static_cast<char*>(std::memchr(p, '"', static_cast<size_t>(s.token_end - p)));
  if (quote != nullptr) {
    for (; p != quote; ++p) append_char(s.attribute_value, *p);
    s.attribute_state = AttributeState::kReadingName;
    apply_attribute_pair(s);
    take_chars(s, static_cast<size_t>(quote + 1 - s.cursor));
    return;
  }
  for (; p != s.token_end && !closes_comment_at(p); ++p) append_char(s.attribute_value, *p);
  continue_at(s, p);
}

void read_record_step(ScannerState& s) {
  switch (s.attribute_state) {
    case AttributeState::kReadingName:
      read_name(s);
      break;
    case AttributeState::kAfterColon:
      if (*s.cursor == '"') {
        s.attribute_state = AttributeState::kInQuotes;
        take_chars(s, 1);
      } else {
        read_unquoted_value(s);
      }
      break;
    case AttributeState::kInQuotes:
      read_quoted_piece(s);
      break;
  }
}

}  // namespace

void read_record_piece(ScannerState& s) {
  // As for OPC comments: the pieces follow one another here up to the
  // comment's "*)" or "**)".
  do {
    read_record_step(s);
  } while (s.cursor != nullptr && !closes_comment_at(s.cursor));
}

}  // namespace gvl2db
