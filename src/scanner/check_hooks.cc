// What the checks keep of each declaration, and the two checks of --strict
// alone.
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
  // At most one sign is skipped, so the digit count below starts after it: "+7" passes, while a
  // sign alone leaves no digits and fails.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits = i;
  while (i < text.size() && has_class(text[i], kDigit)) ++i;
  if (i == digits) return false;
  while (i < text.size() && has_class(text[i], kSpace)) ++i;
  // Anything left after the trailing blanks fails the text: "3 " is read to its end, but "12 s"
  // stops at the s, index 3 of 4.
  return i == text.size();
}

}  // namespace

// Overwrites every declaration note, so nothing of the previous declaration survives. It reads
// w.declared_type and w.several, which end_declaration_words sets, so that call must come first.
void note_declaration(RecordState& b, bool opcua, std::string_view variable, std::string_view type,
                      const DeclarationWords& w) {
  keep_text(b.notes.declared_type, *w.declared_type);
  if (w.several != nullptr) {
    keep_text(b.notes.several_names, w.several->text);
    // The names are copied into the notes because w.several points into the DeclarationWords,
    // whose lists restart_words empties for the next declaration.
    b.notes.names.assign(w.several->names.begin(), w.several->names.end());
    b.notes.name_words = w.several->words;
  } else {
    // note_opc_comment_opened takes an empty text to mean a single name, so a leftover here would
    // warn about the wrong declaration.
    clear_text(b.notes.several_names);
    b.notes.names.clear();
    b.notes.name_words = 0;
  }
  // The OPC UA mapping reads the declared type whole and refuses what it
  // cannot map, so no record of that mode is written with a stand-in type.
  b.notes.mapping = opcua ? RecordTypeChoice{} : select_record_type(type);
  b.notes.mapped_from = opcua ? std::string_view() : type;
  b.notes.variable = variable;
}

void note_opc_comment_opened(RecordState& b, const ScanRun& run) {
  if (run.options->checks == nullptr || b.stage != RecordStage::kDeclared) return;
  if (b.notes.several_names.empty() || !b.record_name_held) return;
  report_at(
      {.at = b.record_place, .kind = WarningKind::kInput},
      check_warning("WARNING: Declaration of several variables (%s): only %s is published.\n"),
      b.notes.several_names.view(), b.record_name);
}

void note_comment_opened(RecordState& b, const ScanRun& run) {
  if (run.options->checks == nullptr) return;
  // Kept now because the stage changes once the pending record is cancelled, and
  // note_suppressing_close needs the answer only when the comment ends.
  b.notes.after_published = b.stage == RecordStage::kPending;
  b.notes.settings = 0;
  b.notes.fields = 0;
}

void note_attribute_pair(RecordState& b, const ScanRun& run, std::string_view value,
                         const char* place, bool setting, Setting applied) {
  if (run.options->checks == nullptr) return;
  if (!setting) {
    ++b.notes.fields;
    return;
  }
  ++b.notes.settings;
  if (!run.options->strict) return;
  if (applied == Setting::kTse && !is_integer_text(value)) {
    // The message prints the default already in force, so the setting must have been applied
    // before this call: "12 s" reports 12.
    report_at(
        {.at = place, .kind = WarningKind::kSettings},
        check_warning("WARNING: _DEFTSE value %s is not an integer: the default TSE becomes %d.\n"),
        value, run.settings.default_tse);
  }
}

// Without definitions or a held instance the answer is false, which leaves the caller's warning in
// place.
bool defined_field(const RecordState& b, const ScanRun& run, std::string_view name) {
  if (run.options->checks == nullptr || run.options->checks->definitions == nullptr ||
      !b.instance_held) {
    return false;
  }
  const FieldTable& t = *b.instance;
  const std::string_view type = directed_record_type(
      t.fields[kSlotType].value, t.fields[kSlotReadonly].value.starts_with('1'));
  char upper[kMaxText];
  // The length is capped at the buffer's size, so a longer name is looked up by its first kMaxText
  // bytes.
  const size_t length = name.size() < kMaxText ? name.size() : kMaxText;
  for (size_t i = 0; i < length; ++i) upper[i] = ascii_upper(name[i]);
  const std::string_view upper_name(upper, length);
  const Field f{.name = upper_name, .listed = classify_field_name(upper_name).index};
  return look_up_epics_field(*run.options->checks, type, f, false).exists;
}

void note_suppressing_close(RecordState& b, const ScanRun& run, const char* at) {
  if (run.options->checks == nullptr) return;
  // A single field pair, as in DESC:hidden, or a comment with no pairs at all counts as deliberate
  // suppression and stays silent.
  if (run.options->strict && b.notes.after_published && b.notes.settings > 0 &&
      b.notes.fields == 0 && b.record_name_held) {
    report_at(
        {.at = at, .kind = WarningKind::kSettings},
        check_warning(
            "WARNING: Record attribute comment with only settings, closed with **), suppresses "
            "the record of %s.\n"),
        b.record_name);
  }
}

}  // namespace gvl2db
