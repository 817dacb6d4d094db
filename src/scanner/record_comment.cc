// The pairs of a record attribute comment.
//
// Every character is read once: NAME:X1:ABC-DEF sets NAME once, to
// X1:ABC-DEF. A "*)" or "**)" inside a name, an unquoted value or a quoted
// text without its closing quote still ends the comment there, while a piece
// that holds the closing quote is taken up to that quote whatever it holds.
#include "scanner/record_comment.h"

#include "base/messages.h"
#include "scanner/alias_info_pairs.h"
#include "scanner/check_hooks.h"

namespace gvl2db {
namespace {

void apply_attribute_pair(ScannerState& s) {
  const std::string_view name = s.attribute_name.view();
  const std::string_view value = s.attribute_value.view();
  const TagPair tag = apply_alias_or_info_pair(s);
  const Setting applied =
      tag == TagPair::kNone ? apply_setting(&s.settings, name, value) : Setting::kNone;
  const bool setting = tag == TagPair::kSetting || applied != Setting::kNone;
  if (s.options != nullptr) note_attribute_pair(s, setting, applied);
  if (setting || tag != TagPair::kNone) return;
  FieldTable* instance = s.instance_held ? s.instance.get() : nullptr;
  const Texts texts =
      s.attribute_name.owned || s.attribute_value.owned ? Texts::kCopy : Texts::kLasting;
  const FieldSource from{.place = s.attribute_place,
                         .defined = s.options != nullptr && defined_field(s, name)};
  if (set_field(instance, name, value, texts, from) == nullptr && s.record_name_held) {
    report_at({.at = s.attribute_place}, "ERROR: Unable to add %s:%s for %s.\n", name, value,
              s.record_name);
  }
}

std::string_view text_between(const char* from, const char* to) {
  return std::string_view(from, static_cast<size_t>(to - from));
}

void read_name(ScannerState& s) {
  if (*s.cursor == ':') {
    if (!s.attribute_name.empty()) {
      clear_text(s.attribute_value);
      s.attribute_state = AttributeState::kAfterColon;
    }
    take_chars(s, 1);
    return;
  }
  const char* p = s.cursor;
  while (p != s.token_end && *p != ':' && !closes_comment_at(s, p)) ++p;
  set_slice(s.attribute_name, text_between(s.cursor, p));
  s.attribute_place = s.cursor;
  continue_at(s, p);
}

void read_unquoted_value(ScannerState& s) {
  const char* p = s.cursor;
  while (p != s.token_end && *p != '"' && *p != '*') ++p;
  set_slice(s.attribute_value, text_between(s.cursor, p));
  s.attribute_state = AttributeState::kReadingName;
  apply_attribute_pair(s);
  if (p != s.token_end && *p == '"') {
    take_chars(s, static_cast<size_t>(p + 1 - s.cursor));  // past the quote that ended the value
  } else if (p == s.cursor) {
    cut_piece(s);  // an empty value before a lone "*": the cut passes over that "*"
  } else {
    continue_at(s, p);
  }
}

void read_quoted_piece(ScannerState& s) {
  if (!s.attribute_value.empty()) append_text(s.attribute_value, " ");
  const std::string_view rest = piece(s);
  const size_t quote = rest.find('"');
  if (quote != rest.npos) {
    append_text(s.attribute_value, rest.substr(0, quote));
    s.attribute_state = AttributeState::kReadingName;
    apply_attribute_pair(s);
    take_chars(s, quote + 1);
    return;
  }
  const char* p = s.cursor;
  while (p != s.token_end && !closes_comment_at(s, p)) ++p;
  append_text(s.attribute_value, text_between(s.cursor, p));
  continue_at(s, p);
}

}  // namespace

void read_record_piece(ScannerState& s) {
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

}  // namespace gvl2db
