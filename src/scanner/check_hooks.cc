// The declared IEC type, the names of a declaration of several, and the two
// checks of --strict alone.
#include "scanner/check_hooks.h"

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

// An optional sign and one or more digits, with nothing but blanks around.
bool is_integer_text(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && has_class(text[i], kSpace)) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits = i;
  while (i < text.size() && has_class(text[i], kDigit)) ++i;
  if (i == digits) return false;
  while (i < text.size() && has_class(text[i], kSpace)) ++i;
  return i == text.size();
}

bool starts_comment(const char* p, const char* end) {
  return end - p >= 2 && p[0] == '(' && p[1] == '*';
}

// Past the comment that starts at p: after its "*)", or the end.
const char* past_comment(const char* p, const char* end) {
  for (p += 2; end - p >= 2; ++p) {
    if (p[0] == '*' && p[1] == ')') return p + 2;
  }
  return end;
}

// A comment or TwinCAT 3 text (a line comment, pragma or literal) at p:
// none of it is part of the type as written, nor of a declaration's names.
bool starts_skipped(const char* p, const char* end) {
  return starts_comment(p, end) || begins_hidden_text(p, end);
}

// Past the comment or TwinCAT 3 text at p, at most to `end`.
const char* past_skipped(ScannerState& s, const char* p, const char* end) {
  if (starts_comment(p, end)) return past_comment(p, end);
  const char* past = hidden_text_end(p, s.text_end, s.unclosed_quotes);
  return past < end ? past : end;
}

// The words of [begin, end) joined by one blank, comments and TwinCAT 3 text
// left out.
void join_words(ScannerState& s, const char* begin, const char* end, BoundedText& out) {
  clear_text(out);
  for (const char* p = begin; p < end;) {
    if (has_class(*p, kDelimiter)) {
      ++p;
      continue;
    }
    if (starts_skipped(p, end)) {
      p = past_skipped(s, p, end);
      continue;
    }
    const char* word = p;
    while (p < end && !has_class(*p, kDelimiter) && !starts_skipped(p, end)) ++p;
    if (!out.empty()) append_text(out, " ");
    append_text(out, std::string_view(word, static_cast<size_t>(p - word)));
  }
}

// Where the names of a declaration begin: the variable name, or the first of
// the names that commas join to it ("a, b : REAL"), looking back no further
// than `from`. Comments and TwinCAT 3 text between them do not count.
const char* names_start(ScannerState& s, const char* from, const HeldText& variable) {
  const char* chain = nullptr;  // the first word of the last run of words joined by commas
  bool comma = false;           // the last word ended with a comma
  for (const char* p = from; p < variable.start;) {
    if (has_class(*p, kDelimiter)) {
      ++p;
    } else if (starts_skipped(p, variable.start)) {
      p = past_skipped(s, p, variable.start);
    } else {
      const char* word = p;
      while (p < variable.start && !has_class(*p, kDelimiter) && !starts_skipped(p, variable.start))
        ++p;
      if (chain == nullptr || !(comma || *word == ',')) chain = word;
      comma = p[-1] == ',';
    }
  }
  return chain != nullptr && (comma || *variable.start == ',') ? chain : variable.start;
}

}  // namespace

void note_declaration(ScannerState& s, const HeldText& variable, const HeldText& type) {
  if (s.options->checks == nullptr) return;
  // The type follows the colon that ended the name, or, after AT and a
  // location, the first colon outside comments.
  const char* end = type.end;
  const char* begin = variable.end < end ? variable.end : end;
  if (begin < end && *begin == ':') {
    ++begin;
  } else {
    for (const char* p = begin; p < end;) {
      if (starts_skipped(p, end)) {
        p = past_skipped(s, p, end);
      } else if (*p++ == ':') {
        begin = p;
        break;
      }
    }
  }
  // Its words, one blank between them; comments among them are left out.
  join_words(s, begin, end, s.notes.declared_type);
  // A declaration of several names gives a record for the last one only.
  const char* names =
      names_start(s, s.notes.since != nullptr ? s.notes.since : variable.start, variable);
  const std::string_view name = variable.view();
  clear_text(s.notes.several_names);
  if (names != variable.start || name.find(',') != name.npos) {
    join_words(s, names, variable.end, s.notes.several_names);
  }
  s.notes.since = s.cursor + 1;
  s.notes.mapped_type = select_record_type(type.view()).type;
  s.options->variable = variable.view();
  s.options->iec_type = s.notes.declared_type.view();
  s.options->iec_mapped_type = s.notes.mapped_type;
}

void note_opc_comment_opened(ScannerState& s) {
  if (s.options->checks == nullptr || !s.declaration_complete || s.opc_seen) return;
  if (s.notes.several_names.empty() || !s.record_name_held) return;
  report_at({.at = s.record_place, .kind = WarningKind::kInput},
            "WARNING: Declaration of several variables (%s): only %s is published.\n",
            s.notes.several_names.view(), s.record_name);
  count_check_warning(s.options);
}

void note_comment_opened(ScannerState& s) {
  if (s.options->checks == nullptr) return;
  s.notes.after_published = s.record_pending && s.declaration_complete && s.opc_seen;
  s.notes.settings = 0;
  s.notes.fields = 0;
}

void note_attribute_pair(ScannerState& s, bool setting, Setting applied) {
  if (s.options->checks == nullptr) return;
  if (!setting) {
    ++s.notes.fields;
    return;
  }
  ++s.notes.settings;
  if (!s.options->strict) return;
  const std::string_view value = s.attribute_value.view();
  if (applied == Setting::kTse && !is_integer_text(value)) {
    report_at({.at = s.attribute_place, .kind = WarningKind::kSettings},
              "WARNING: _DEFTSE value %s is not an integer: the default TSE becomes %d.\n", value,
              s.settings.default_tse);
    count_check_warning(s.options);
  }
}

bool defined_field(const ScannerState& s, std::string_view name) {
  if (s.options->checks == nullptr || s.options->checks->definitions == nullptr ||
      !s.instance_held) {
    return false;
  }
  const FieldTable& t = *s.instance;
  const std::string_view type = directed_record_type(
      t.fields[kSlotType].value, t.fields[kSlotReadonly].value.starts_with('1'));
  const DbdRecordType* definition = find_record_type(*s.options->checks->definitions, type);
  if (definition == nullptr) return false;
  char upper[kMaxText];
  const size_t length = name.size() < kMaxText ? name.size() : kMaxText;
  for (size_t i = 0; i < length; ++i) upper[i] = ascii_upper(name[i]);
  return find_dbd_field(*definition, std::string_view(upper, length)) != nullptr;
}

void note_suppressing_close(ScannerState& s) {
  if (s.options->checks == nullptr) return;
  if (s.options->strict && s.notes.after_published && s.notes.settings > 0 && s.notes.fields == 0 &&
      s.record_name_held) {
    report_at({.at = s.cursor, .kind = WarningKind::kSettings},
              "WARNING: Record attribute comment with only settings, closed with **), suppresses "
              "the record of %s.\n",
              s.record_name);
    count_check_warning(s.options);
  }
}

}  // namespace gvl2db
