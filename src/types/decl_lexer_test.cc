// The tokens of declaration text and their places.
#include "types/decl_lexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gvl2db {
namespace {

struct Seen {
  TokenKind kind;
  std::string text;
  int line;
  int column;
  bool operator==(const Seen&) const = default;
  // GoogleTest prints values through this operator, so a failed comparison shows tokens readably
  // instead of as raw bytes.
  friend std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << static_cast<int>(s.kind) << " '" << s.text << "' " << s.line << ":" << s.column;
  }
};

std::vector<Seen> tokens_of(std::string_view text) {
  std::vector<Seen> out;
  DeclLexer l = start_lexer(text);
  // The kEnd token ends the loop and is not stored, so the expected lists do not contain it.
  for (Token t = next_token(l); t.kind != TokenKind::kEnd; t = next_token(l)) {
    out.push_back({t.kind, std::string(t.text), t.line, t.column});
  }
  return out;
}

TEST(DeclLexer, KindsTextsAndPlaces) {
  const std::vector<Seen> seen = tokens_of(
      "TYPE ST_A :\n"
      "  a : ARRAY[0..nMax-1] OF INT := 16#FF; (*~ (OPC:1:x) *) (*& NAME:X **)\n"
      "\t{attribute 'hide'} // gone\n"
      "(* plain *) b:'x;$'y';");
  const std::vector<Seen> want = {
      {TokenKind::kWord, "TYPE", 1, 1},
      {TokenKind::kWord, "ST_A", 1, 6},
      {TokenKind::kPunct, ":", 1, 11},
      {TokenKind::kWord, "a", 2, 3},
      {TokenKind::kPunct, ":", 2, 5},
      {TokenKind::kWord, "ARRAY", 2, 7},
      {TokenKind::kPunct, "[", 2, 12},
      {TokenKind::kNumber, "0", 2, 13},
      {TokenKind::kPunct, "..", 2, 14},
      {TokenKind::kWord, "nMax", 2, 16},
      {TokenKind::kPunct, "-", 2, 20},
      {TokenKind::kNumber, "1", 2, 21},
      {TokenKind::kPunct, "]", 2, 22},
      {TokenKind::kWord, "OF", 2, 24},
      {TokenKind::kWord, "INT", 2, 27},
      {TokenKind::kPunct, ":=", 2, 31},
      {TokenKind::kNumber, "16#FF", 2, 34},
      {TokenKind::kPunct, ";", 2, 39},
      {TokenKind::kOpcComment, " (OPC:1:x) ", 2, 41},
      {TokenKind::kRecordComment, " NAME:X ", 2, 58},
      {TokenKind::kPragma, "attribute 'hide'", 3, 2},
      {TokenKind::kWord, "b", 4, 13},
      {TokenKind::kPunct, ":", 4, 14},
      {TokenKind::kString, "'x;$'y'", 4, 15},
      {TokenKind::kPunct, ";", 4, 22},
  };
  EXPECT_EQ(seen, want);
}

TEST(DeclLexer, UnclosedTextsEndAtTheEnd) {
  // None of these may read past the end, and each gives one token at most.
  for (const char* text : {"(* open", "(*~ open", "{attribute 'x", "'open", "//"}) {
    // The plain comment and "//" give no token; the other three give one each, running to the end
    // of the text.
    EXPECT_LE(tokens_of(text).size(), 1u) << text;
  }
  EXPECT_EQ(tokens_of("(*& a **)")[0].text, " a ");
  EXPECT_EQ(tokens_of("{a '}' b} c").size(), 2u);
}

}  // namespace
}  // namespace gvl2db
