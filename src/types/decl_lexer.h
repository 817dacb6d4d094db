// The tokens of IEC 61131-3 declaration text, as the type reader needs them:
// words, numbers, punctuation, string literals, pragmas and the two
// attribute comments the generator reads (OPC "(*~ ... *)", record
// "(*& ... *)"), each with the line and column where it begins. Plain
// comments "(* ... *)" and line comments "// ..." are passed over; so is
// every byte that starts no token (a stray control byte or byte above 127).
#pragma once

#include <cstddef>
#include <string_view>

namespace gvl2db {

enum class TokenKind {
  kEnd,            // the end of the text
  kWord,           // a letter or '_', then letters, digits and '_'
  kNumber,         // a digit, then digits, letters, '_' and '#' (16#FF, 1_000)
  kPunct,          // ":=", "..", or one other byte
  kString,         // 'text' or "text" ($ escaping the byte after it), quotes included
  kPragma,         // {...}: the text between the braces
  kOpcComment,     // (*~ ... *): the text between "(*~" and "*)"
  kRecordComment,  // (*& ... *) or (*& ... **): the text between "(*&" and the closing
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string_view text;
  int line = 0;    // from 1
  int column = 0;  // the byte column, from 1
};

struct DeclLexer {
  std::string_view text;
  size_t at = 0;
  int line = 1;
  size_t line_start = 0;
};

// A lexer at the start of `text`.
DeclLexer start_lexer(std::string_view text);

// The next token; kEnd at the end of the text (and after it).
Token next_token(DeclLexer& lexer);

// Whether `token` is the word `upper` (given in upper case) in any letter case.
bool is_word(const Token& token, std::string_view upper);

// Whether `token` is the punctuation `text`.
bool is_punct(const Token& token, std::string_view text);

}  // namespace gvl2db
