// Gathering the words of a declaration as the scan goes.
#include "scanner/declaration_words.h"

#include <algorithm>
#include <cstring>

#include "base/char_class.h"

namespace gvl2db {
namespace {

void clear_words(JoinedWords& j) {
  clear_text(j.text);
  j.names.clear();
  j.words = 0;
  j.first = {};
}

// Joins `word` to the text, and keeps its names (the texts between its
// commas).
void join_word(JoinedWords& j, std::string_view word) {
  append_after_blank(j.text, word);
  for (size_t from = 0; from <= word.size();) {
    const size_t comma = std::min(word.find(',', from), word.size());
    if (comma != from) j.names.push_back(word.substr(from, comma - from));
    from = comma + 1;
  }
}

// The lone word held, joined.
void settle(JoinedWords& j) {
  if (j.first.data() == nullptr) return;
  join_word(j, j.first);
  j.first = {};
}

// One more word.
void add_word(JoinedWords& j, std::string_view word) {
  if (j.words++ == 0) {
    j.first = word;
    return;
  }
  settle(j);
  join_word(j, word);
}

std::string_view between(const char* a, const char* b) {
  return std::string_view(a, static_cast<size_t>(b - a));
}

// A word before the name: a word that neither follows a comma nor begins
// with one starts a new run of names.
void add_before_name(DeclarationWords& w, const char* a, const char* b) {
  if (w.chain == nullptr || !(w.comma || *a == ',')) {
    w.chain = a;
    clear_words(w.chain_words);
  }
  add_word(w.chain_words, between(a, b));
  w.comma = b[-1] == ',';
}

// A part of a word after the name's end: a word of the type (up to its end).
void add_to_type(DeclarationWords& w, const char* a, const char* b) {
  const char* name_end = w.variable->end;
  if (*name_end == ':') {
    // The type follows the colon that ended the name.
    a = std::max(a, name_end + 1);
    if (a < b) append_after_blank(w.type_from_name, between(a, b));
    return;
  }
  if (w.colon_found) {
    append_after_blank(w.type_after_colon, between(a, b));
    return;
  }
  const char* colon = std::find(a, b, ':');  // words are short: no call
  if (colon == b) {
    append_after_blank(w.type_from_name, between(a, b));
    return;
  }
  w.colon_found = true;
  const char* after = colon + 1;
  if (after < b) append_after_blank(w.type_after_colon, between(after, b));
}

// A word [a, b) the scan read completely, placed by where the name starts
// and ends and the type ends.
void place_word(DeclarationWords& w, const char* a, const char* b) {
  if (w.name_start == nullptr) {
    // The name may still begin in it: placed once the next word is read or
    // the name is taken. One word is enough to hold back: the scan holds no
    // piece between the name's start and the ":" or AT that takes it, so the
    // name begins in the last word read (or in the text passed over last).
    if (w.last_word.held()) add_before_name(w, w.last_word.start, w.last_word.end);
    w.last_word = HeldText{a, b};
    return;
  }
  if (a < w.name_start) {
    const char* cut = std::min(b, w.name_start);
    add_before_name(w, a, cut);
    if (cut == b) return;
    w.name_joins_chain = true;
    a = cut;
  }
  const char* name_end = w.variable->end;  // null: not known yet, and not before b
  if (name_end == nullptr || a < name_end) {
    const char* cut = name_end == nullptr ? b : std::min(b, name_end);
    add_word(w.name_words, between(a, cut));
    if (cut == b) return;
    a = cut;
  }
  if (w.type_end != nullptr) {
    if (a >= w.type_end) return;
    b = std::min(b, w.type_end);
  }
  add_to_type(w, a, b);
}

// Reads the bytes up to `to` into words; the word being read may go on.
void read_words(DeclarationWords& w, const char* to) {
  const char* p = w.read_to;
  while (p < to) {
    if (w.word == nullptr) {
      while (p < to && has_class(*p, kDelimiter)) ++p;
      if (p == to) break;
      w.word = p;
    }
    while (p < to && !has_class(*p, kDelimiter)) ++p;
    if (p == to) break;
    place_word(w, w.word, p);
    w.word = nullptr;
  }
  if (w.read_to < to) w.read_to = to;
}

// The word being read ends at `at`.
void end_word(DeclarationWords& w, const char* at) {
  read_words(w, at);
  if (w.word != nullptr) place_word(w, w.word, at);
  w.word = nullptr;
}

// Makes `out` the words of `before`, `after` joined to its last word
// (`joined`) or after one blank.
void join_names(JoinedWords& out, JoinedWords& before, JoinedWords& after, bool joined) {
  settle(before);
  settle(after);
  out.text = before.text;
  if (after.words > 0) {
    if (!joined && !out.text.empty()) append_text(out.text, " ");
    append_text(out.text, after.text.view());
  }
  out.names = before.names;
  out.names.insert(out.names.end(), after.names.begin(), after.names.end());
  out.words = before.words + after.words - (joined ? 1 : 0);
}

}  // namespace

void start_words(DeclarationWords& w, const char* text, const HeldText* variable) {
  w.variable = variable;
  w.read_to = text;
}

void pass_words(DeclarationWords& w, const char* start, const char* end) {
  end_word(w, start);
  w.read_to = end;
}

void take_name_words(DeclarationWords& w) {
  w.name_start = w.variable->start;
  if (w.last_word.held()) {
    const HeldText last = w.last_word;
    w.last_word = {};
    place_word(w, last.start, last.end);
  }
}

void end_type_words(DeclarationWords& w, const char* end) {
  if (w.type_end == nullptr) w.type_end = end;
}

void end_declaration_words(DeclarationWords& w, const char* type_end, const char* semicolon) {
  end_type_words(w, type_end);
  end_word(w, semicolon);
  const HeldText& v = *w.variable;
  // The type from the name's end (or the type text's end, when that comes
  // first) to the type text's end.
  if (v.end >= w.type_end) {
    clear_text(w.type_from_name);
    w.declared_type = &w.type_from_name;
  } else if (*v.end != ':' && w.colon_found) {
    w.declared_type = &w.type_after_colon;
  } else {
    w.declared_type = &w.type_from_name;
  }
  // The names: those joined to the variable's by commas, or those within
  // the variable's text.
  w.several = nullptr;
  if (w.chain != nullptr && w.chain < v.start && (w.comma || *v.start == ',')) {
    join_names(w.joined, w.chain_words, w.name_words, w.name_joins_chain);
    w.several = &w.joined;
  } else if (std::memchr(v.start, ',', static_cast<size_t>(v.end - v.start)) != nullptr) {
    settle(w.name_words);
    w.several = &w.name_words;
  }
}

void restart_words(DeclarationWords& w, const char* semicolon) {
  w.read_to = semicolon + 1;
  w.word = nullptr;
  w.last_word = {};
  w.chain = nullptr;
  w.comma = false;
  clear_words(w.chain_words);
  w.name_start = nullptr;
  clear_words(w.name_words);
  w.name_joins_chain = false;
  clear_text(w.type_from_name);
  clear_text(w.type_after_colon);
  w.colon_found = false;
  w.type_end = nullptr;
}

}  // namespace gvl2db
