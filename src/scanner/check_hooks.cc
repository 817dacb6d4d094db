// The declared IEC type, and the two checks of --strict alone.
#include "scanner/check_hooks.h"

#include <cstring>

#include "base/ascii.h"
#include "base/messages.h"
#include "dbwriter/db_writer.h"
#include "scanner/scanner_internal.h"

namespace gvl2db {
namespace {

bool is_separator(char c) {
  return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An optional sign and one or more digits, with nothing but blanks around.
bool is_integer_text(const char* text) {
  const char* p = text;
  while (is_c_space(*p)) ++p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (is_ascii_digit(*p)) ++p;
  if (p == digits) return false;
  while (is_c_space(*p)) ++p;
  return *p == '\0';
}

void strict_warning(ScannerState& s) {
  ++s.options->checks->warnings;
}

}  // namespace

void note_declaration(ScannerState& s, const char* type_text, const char* type_end) {
  if (s.options->checks == nullptr) return;
  // Called before the type text is raised to upper case. The type follows the name's colon, which
  // the scan has overwritten (or, after AT and a location, the first colon still in the text).
  const char* begin = s.variable_name + std::strlen(s.variable_name);
  if (begin > type_end) begin = type_end;
  const char* colon =
      static_cast<const char*>(std::memchr(begin, ':', static_cast<size_t>(type_end - begin)));
  if (colon != nullptr) begin = colon + 1;
  // Its words, one blank between them; comments among them are left out.
  BoundedText& out = s.notes.declared_type;
  clear_text(out);
  for (const char* p = begin; p < type_end;) {
    if (is_separator(*p)) {
      ++p;
      continue;
    }
    if (p[0] == '(' && p[1] == '*') {
      const char* close = p + 2;
      while (close + 1 < type_end && !(close[0] == '*' && close[1] == ')')) ++close;
      p = close + 2;
      continue;
    }
    const char* word = p;
    while (p < type_end && !is_separator(*p) && !(p[0] == '(' && p[1] == '*')) ++p;
    if (out.length > 0) append_char(out, ' ');
    append_text(out, word, p);
  }
  select_record_type(s.notes.mapped_type, type_text);
  s.options->variable = s.variable_name;
  s.options->iec_type = out.text;
  s.options->iec_mapped_type = s.notes.mapped_type;
}

void note_comment_opened(ScannerState& s) {
  if (s.options->checks == nullptr) return;
  s.notes.after_published = s.record_pending && s.declaration_complete && s.opc_seen;
  s.notes.settings = 0;
  s.notes.fields = 0;
}

void note_attribute_pair(ScannerState& s, bool setting) {
  if (s.options->checks == nullptr) return;
  if (!setting) {
    ++s.notes.fields;
    return;
  }
  ++s.notes.settings;
  if (!s.options->strict) return;
  char upper[kMaxText + 1];
  copy_cut(upper, s.attribute_name.text, kMaxText, true);
  if (std::strcmp(upper, "_DEFTSE") == 0 && !is_integer_text(s.attribute_value.text)) {
    report("WARNING: _DEFTSE value %s is not an integer: the default TSE becomes %d.\n",
           s.attribute_value.text, s.settings.default_tse);
    strict_warning(s);
  }
}

void note_suppressing_close(ScannerState& s) {
  if (s.options->checks == nullptr) return;
  if (s.options->strict && s.notes.after_published && s.notes.settings > 0 && s.notes.fields == 0 &&
      s.record_name != nullptr) {
    report(
        "WARNING: Record attribute comment with only settings, closed with **), suppresses the "
        "record of %s.\n",
        s.record_name);
    strict_warning(s);
  }
}

}  // namespace gvl2db
