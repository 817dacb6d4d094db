// Cutting declaration text into tokens, with their lines and columns.
#include "types/decl_lexer.h"

#include "base/ascii.h"
#include "base/char_class.h"

namespace gvl2db {
namespace {

bool word_start(char c) {
  return has_class(c, kLetter) || c == '_';
}

bool word_char(char c) {
  return has_class(c, kLetter | kDigit) || c == '_';
}

// Moves past [at, to), counting the line feeds on the way.
void advance(DeclLexer& l, size_t to) {
  if (to > l.text.size()) to = l.text.size();
  for (; l.at < to; ++l.at) {
    if (l.text[l.at] == '\n') {
      ++l.line;
      // Columns are counted from here, so the byte after a line feed is column 1.
      l.line_start = l.at + 1;
    }
  }
}

// The end of a quoted text that starts at `from` (its quote), past its
// closing quote; '$' escapes the byte after it. Unclosed: the end of the text.
size_t quoted_end(std::string_view text, size_t from) {
  const char quote = text[from];
  for (size_t i = from + 1; i < text.size(); ++i) {
    if (text[i] == '$') {
      // Steps over the escaped byte, so "$'" does not close the string. A '$' as the last byte
      // just ends the loop.
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    }
  }
  return text.size();
}

}  // namespace

DeclLexer start_lexer(std::string_view text) {
  DeclLexer l;
  l.text = text;
  return l;
}

bool is_word(const Token& token, std::string_view upper) {
  return token.kind == TokenKind::kWord && same_text_ignoring_case(token.text, upper);
}

bool is_punct(const Token& token, std::string_view text) {
  return token.kind == TokenKind::kPunct && token.text == text;
}

Token next_token(DeclLexer& l) {
  const std::string_view t = l.text;
  for (;;) {
    while (l.at < t.size() && (has_class(t[l.at], kSpace) || t[l.at] == '\0')) advance(l, l.at + 1);
    // The position stays at the end, so a further call gives kEnd again.
    if (l.at >= t.size()) return Token{TokenKind::kEnd, {}, l.line, 0};
    Token token;
    token.line = l.line;
    token.column = static_cast<int>(l.at - l.line_start + 1);
    const size_t from = l.at;
    const std::string_view rest = t.substr(from);
    const char c = t[from];
    if (rest.starts_with("(*")) {
      // Searching from two bytes on keeps the opening '*' from serving as the closing one: "(*)"
      // is still open.
      const size_t close = t.find("*)", from + 2);
      const size_t end = close == t.npos ? t.size() : close + 2;
      const size_t inside_end = close == t.npos ? t.size() : close;
      advance(l, end);
      if (rest.starts_with("(*~") || rest.starts_with("(*&")) {
        token.kind = rest[2] == '~' ? TokenKind::kOpcComment : TokenKind::kRecordComment;
        // In "(*& a **)" the closing "*)" is found at byte 7; byte 6 is '*' too, so the text ends
        // there and is " a ".
        size_t inside = inside_end;
        // "**)" closes a record attribute comment: its last '*' is no text.
        if (token.kind == TokenKind::kRecordComment && inside > from + 3 && t[inside - 1] == '*') {
          --inside;
        }
        // The check against from + 3 keeps the length from wrapping below zero when the comment is
        // empty, as in "(*~*)".
        token.text = t.substr(from + 3, inside > from + 3 ? inside - from - 3 : 0);
        return token;
      }
      continue;
    }
    if (rest.starts_with("//")) {
      const size_t feed = t.find('\n', from);
      // Stops before the line feed, which the blank skipping then passes and counts.
      advance(l, feed == t.npos ? t.size() : feed);
      continue;
    }
    size_t end = from + 1;
    if (c == '{') {
      // Quotes inside a pragma hide a '}'.
      end = from + 1;
      while (end < t.size() && t[end] != '}') {
        end = t[end] == '\'' || t[end] == '"' ? quoted_end(t, end) : end + 1;
      }
      token.kind = TokenKind::kPragma;
      token.text = t.substr(from + 1, end - from - 1);
      advance(l, end + 1);
      return token;
    }
    if (c == '\'' || c == '"') {
      end = quoted_end(t, from);
      token.kind = TokenKind::kString;
    } else if (word_start(c)) {
      while (end < t.size() && word_char(t[end])) ++end;
      token.kind = TokenKind::kWord;
    } else if (has_class(c, kDigit)) {
      while (end < t.size() && (word_char(t[end]) || t[end] == '#')) ++end;
      token.kind = TokenKind::kNumber;
    } else if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) {
      advance(l, from + 1);
      continue;
    } else {
      // A number stops at '.', so "0..9" comes out as "0", ".." and "9", and a ':' directly before
      // '=' is never a token of its own here.
      if (rest.starts_with(":=") || rest.starts_with("..")) end = from + 2;
      token.kind = TokenKind::kPunct;
    }
    token.text = t.substr(from, end - from);
    advance(l, end);
    return token;
  }
}

}  // namespace gvl2db
