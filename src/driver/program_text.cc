// Cutting a POU file down to its PROGRAM's own variables.
#include "driver/program_text.h"

#include <string_view>

#include "base/ascii.h"
#include "driver/twincat_xml.h"
#include "types/decl_lexer.h"

namespace gvl2db {
namespace {

// The bytes [from, to) of `text` as blanks, line feeds kept.
void blank(char* text, size_t from, size_t to) {
  for (size_t p = from; p < to; ++p) {
    if (text[p] != '\n') text[p] = ' ';
  }
}

// Where `token` begins and ends in the text at `text`.
size_t start_of(const Token& token, const char* text) {
  return static_cast<size_t>(token.text.data() - text);
}
size_t end_of(const Token& token, const char* text) {
  return start_of(token, text) + token.text.size();
}

// The next word, passing over pragmas and comments; kEnd at the end.
Token next_word(DeclLexer& lexer) {
  Token token = next_token(lexer);
  while (token.kind != TokenKind::kEnd && token.kind != TokenKind::kWord) {
    token = next_token(lexer);
  }
  return token;
}

// A word that opens a section whose variables are not the program's to
// publish: every VAR_... but VAR_INPUT and VAR_OUTPUT.
bool opens_section_left_out(const Token& word) {
  return starts_with_ignoring_case(word.text, "VAR_") && !is_word(word, "VAR_INPUT") &&
         !is_word(word, "VAR_OUTPUT");
}

}  // namespace

std::string keep_program_variables(char* text, size_t length) {
  if (!is_twincat_xml(std::string_view(text, length))) return {};
  if (keep_unit_declaration_text(text, length) == 0) return {};
  DeclLexer lexer = start_lexer(std::string_view(text, length));
  const Token head = next_word(lexer);
  if (!is_word(head, "PROGRAM")) return {};
  const Token name = next_token(lexer);
  if (name.kind != TokenKind::kWord) return {};
  std::string program(name.text);
  blank(text, start_of(head, text), end_of(head, text));
  blank(text, start_of(name, text), end_of(name, text));
  for (Token word = next_word(lexer); word.kind != TokenKind::kEnd; word = next_word(lexer)) {
    if (!opens_section_left_out(word)) continue;
    // The section up to its END_VAR, or to the end of the text.
    const size_t from = start_of(word, text);
    size_t to = length;
    for (Token w = next_word(lexer); w.kind != TokenKind::kEnd; w = next_word(lexer)) {
      if (is_word(w, "END_VAR")) {
        to = end_of(w, text);
        break;
      }
    }
    blank(text, from, to);
  }
  return program;
}

}  // namespace gvl2db
