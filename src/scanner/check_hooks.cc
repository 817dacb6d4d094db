// The declared IEC type, the names of a declaration of several, and the two
// checks of --strict alone.
#include "scanner/check_hooks.h"

#include <algorithm>
#include <cstring>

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

// The texts the scan passed over, met in text order by a reading that only
// moves forward.
struct PassedTexts {
  const PassedText* next;  // the first that does not end at or before the place read last
  const PassedText* last;
};

PassedTexts passed_texts(const CheckNotes& n) {
  return {n.passed.data(), n.passed.data() + n.passed.size()};
}

// When `p` lies in a text the scan passed over, the end of that text; null
// otherwise.
const char* passed_end(PassedTexts& s, const char* p) {
  while (s.next != s.last && s.next->end <= p) ++s.next;
  return s.next != s.last && s.next->start <= p ? s.next->end : nullptr;
}

// Calls `take` with each word of [begin, end), what the scan passed over
// left out.
template <typename Take>
void for_each_word(PassedTexts s, const char* begin, const char* end, Take take) {
  for (const char* p = begin; p < end;) {
    if (has_class(*p, kDelimiter)) {
      ++p;
      continue;
    }
    if (const char* past = passed_end(s, p)) {
      p = past;
      continue;
    }
    const char* word = p;
    while (p < end && !has_class(*p, kDelimiter) && !passed_end(s, p)) ++p;
    take(std::string_view(word, static_cast<size_t>(p - word)));
  }
}

// The words of [begin, end) joined by one blank, what the scan passed over
// left out.
void join_words(PassedTexts s, const char* begin, const char* end, BoundedText& out) {
  clear_text(out);
  for_each_word(s, begin, end, [&out](std::string_view word) {
    if (!out.empty()) append_text(out, " ");
    append_text(out, word);
  });
}

// Where the names of a declaration begin: the variable name, or the first of
// the names that commas join to it ("a, b : REAL"), looking back no further
// than `from`. What the scan passed over between them does not count.
const char* names_start(PassedTexts s, const char* from, const HeldText& variable) {
  // Without a comma up to the variable's first byte, no names are joined to it.
  if (from > variable.start ||
      std::memchr(from, ',', static_cast<size_t>(variable.start - from) + 1) == nullptr) {
    return variable.start;
  }
  const char* chain = nullptr;  // the first word of the last run of words joined by commas
  bool comma = false;           // the last word ended with a comma
  for (const char* p = from; p < variable.start;) {
    if (has_class(*p, kDelimiter)) {
      ++p;
    } else if (const char* past = passed_end(s, p)) {
      p = past;
    } else {
      const char* word = p;
      while (p < variable.start && !has_class(*p, kDelimiter) && !passed_end(s, p)) ++p;
      if (chain == nullptr || !(comma || *word == ',')) chain = word;
      comma = p[-1] == ',';
    }
  }
  return chain != nullptr && (comma || *variable.start == ',') ? chain : variable.start;
}

// The names of a declaration of several, from `begin` (names_start) to
// `end` (past the variable name): the texts between the commas, and the
// words they stand in.
void split_names(PassedTexts s, const char* begin, const char* end, CheckNotes& notes) {
  for_each_word(s, begin, end, [&notes](std::string_view word) {
    ++notes.name_words;
    for (size_t from = 0; from <= word.size();) {
      const size_t comma = std::min(word.find(',', from), word.size());
      if (comma != from) notes.names.push_back(word.substr(from, comma - from));
      from = comma + 1;
    }
  });
}

}  // namespace

void note_declaration(RecordBuilder& b, const DeclarationText& d) {
  const HeldText& variable = d.variable;
  const HeldText& type = d.type;
  // The type follows the colon that ended the name, or, after AT and a
  // location, the first colon outside what the scan passed over.
  const char* end = type.end;
  const char* begin = variable.end < end ? variable.end : end;
  if (begin < end && *begin == ':') {
    ++begin;
  } else {
    PassedTexts s = passed_texts(b.notes);
    for (const char* p = begin; p < end;) {
      if (const char* past = passed_end(s, p)) {
        p = past;
      } else if (*p++ == ':') {
        begin = p;
        break;
      }
    }
  }
  // Its words, one blank between them; comments and TwinCAT 3 text among
  // them are left out where the scan ends them.
  join_words(passed_texts(b.notes), begin, end, b.notes.declared_type);
  // A declaration of several names gives a record for the last one only.
  const char* names = names_start(
      passed_texts(b.notes), b.notes.since != nullptr ? b.notes.since : variable.start, variable);
  const std::string_view name = variable.view();
  clear_text(b.notes.several_names);
  b.notes.names.clear();
  b.notes.name_words = 0;
  if (names != variable.start || name.find(',') != name.npos) {
    join_words(passed_texts(b.notes), names, variable.end, b.notes.several_names);
    split_names(passed_texts(b.notes), names, variable.end, b.notes);
  }
  // What the scan passed over so far all lies before the next declaration.
  b.notes.since = d.semicolon + 1;
  b.notes.passed.clear();
  // The OPC UA mapping reads the declared type whole and refuses what it
  // cannot map, so no record of that mode is written with a stand-in type.
  b.notes.mapped_type = b.opcua ? std::string_view() : select_record_type(type.view()).type;
  b.notes.variable = variable.view();
}

void note_opc_comment_opened(RecordBuilder& b) {
  if (b.options->checks == nullptr || b.stage != RecordStage::kDeclared) return;
  if (b.notes.several_names.empty() || !b.record_name_held) return;
  report_at(
      {.at = b.record_place, .kind = WarningKind::kInput},
      check_warning("WARNING: Declaration of several variables (%s): only %s is published.\n"),
      b.notes.several_names.view(), b.record_name);
}

void note_comment_opened(RecordBuilder& b) {
  if (b.options->checks == nullptr) return;
  b.notes.after_published = b.stage == RecordStage::kPending;
  b.notes.settings = 0;
  b.notes.fields = 0;
}

void note_attribute_pair(RecordBuilder& b, std::string_view value, const char* place, bool setting,
                         Setting applied) {
  if (b.options->checks == nullptr) return;
  if (!setting) {
    ++b.notes.fields;
    return;
  }
  ++b.notes.settings;
  if (!b.options->strict) return;
  if (applied == Setting::kTse && !is_integer_text(value)) {
    report_at(
        {.at = place, .kind = WarningKind::kSettings},
        check_warning("WARNING: _DEFTSE value %s is not an integer: the default TSE becomes %d.\n"),
        value, b.settings.default_tse);
  }
}

bool defined_field(const RecordBuilder& b, std::string_view name) {
  if (b.options->checks == nullptr || b.options->checks->definitions == nullptr ||
      !b.instance_held) {
    return false;
  }
  const FieldTable& t = *b.instance;
  const std::string_view type = directed_record_type(
      t.fields[kSlotType].value, t.fields[kSlotReadonly].value.starts_with('1'));
  char upper[kMaxText];
  const size_t length = name.size() < kMaxText ? name.size() : kMaxText;
  for (size_t i = 0; i < length; ++i) upper[i] = ascii_upper(name[i]);
  const std::string_view upper_name(upper, length);
  const Field f{.name = upper_name, .listed = classify_field_name(upper_name).index};
  return look_up_epics_field(*b.options->checks, type, f, false).exists;
}

void note_suppressing_close(RecordBuilder& b, const char* at) {
  if (b.options->checks == nullptr) return;
  if (b.options->strict && b.notes.after_published && b.notes.settings > 0 && b.notes.fields == 0 &&
      b.record_name_held) {
    report_at(
        {.at = at, .kind = WarningKind::kSettings},
        check_warning(
            "WARNING: Record attribute comment with only settings, closed with **), suppresses "
            "the record of %s.\n"),
        b.record_name);
  }
}

}  // namespace gvl2db
