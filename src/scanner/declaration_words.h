// The words of a declaration, as the checks and the OPC UA mode read them:
// its IEC type as written and the names of a declaration of several
// ("a, b : REAL;"). The reader gathers them as it goes, in fixed room.
//
// A word is a run of bytes that are neither blanks nor part of what the scan
// passes over (comments, from their "(*" to past their closing, and the
// TwinCAT 3 texts outside comments), each comment ending where the scan ended
// it. The words are read lazily, up to each text passed over and to each
// place that ends a part of the declaration:
// - before the name (from the last complete declaration's ";" on): the run
//   of words that commas join, which the name may continue;
// - the name: the variable's text as the scan holds it, from its start to
//   its end;
// - the type: from the colon after the name (or, after AT and a location, the
//   first colon outside what the scan passed over) to the end of the type
//   text, its words joined by one blank.
#pragma once

#include <string_view>
#include <vector>

#include "base/bounded_text.h"
#include "scanner/held_text.h"

namespace gvl2db {

// Words joined by one blank (cut to 100 characters), the names between their
// commas, and how many words they were. A lone word is only held (`first`)
// until a second joins it or its text is asked for: most runs of words
// before a name, and most names, are one word that nothing reads.
struct JoinedWords {
  BoundedText text;
  std::vector<std::string_view> names;
  int words = 0;
  std::string_view first;  // the one word, not yet in `text` and `names`
};

struct DeclarationWords {
  bool wanted = false;                 // the builder reads each complete declaration's words
  const HeldText* variable = nullptr;  // the reader's variable name
  const char* read_to = nullptr;       // the bytes before it have been read into words
  const char* word = nullptr;          // the start of the word being read; null: none
  // Before the name is taken: the last complete word, not yet placed (the
  // name may begin in it), and the run of words that commas join.
  HeldText last_word;
  const char* chain = nullptr;  // the run's first word; null: none yet
  bool comma = false;           // the run's last word ends with a comma
  JoinedWords chain_words;
  // After it: where it starts (null: not yet taken) and its words.
  const char* name_start = nullptr;
  JoinedWords name_words;
  bool name_joins_chain = false;  // the name's first word continues the run's last
  // The type's words from the name's end, and those after the first colon
  // outside what the scan passed over; the type text's end once known.
  BoundedText type_from_name;
  BoundedText type_after_colon;
  bool colon_found = false;
  const char* type_end = nullptr;
  // Of the declaration just ended: its IEC type as written and, when it
  // names several, their names (null: it names one).
  const BoundedText* declared_type = nullptr;
  const JoinedWords* several = nullptr;
  JoinedWords joined;  // the names, when they are joined from two parts
};

// The scan starts at `text`; `variable` is the variable name the reader holds.
void start_words(DeclarationWords& w, const char* text, const HeldText* variable);

// The scan passed over [start, end).
void pass_words(DeclarationWords& w, const char* start, const char* end);

// The variable's name is taken (its ":" or AT).
void take_name_words(DeclarationWords& w);

// The type text ends at `end` (its ":="), when it ends before the ";".
void end_type_words(DeclarationWords& w, const char* end);

// The declaration ends at its ";" `semicolon`, its type text at `type_end`
// unless it ended before: w.declared_type and w.several give its words.
void end_declaration_words(DeclarationWords& w, const char* type_end, const char* semicolon);

// The next declaration begins after the ";" `semicolon` of the last.
void restart_words(DeclarationWords& w, const char* semicolon);

}  // namespace gvl2db
