// The one table of byte classes.
//
// Every decision the generator takes on a single byte (where a token ends,
// which bytes cut a piece, what may stand in a field or channel name, what
// must be escaped inside a quoted database string) is a bit of this table,
// so that each byte is classified once and all readers agree on it. Bytes
// above 127 belong to no class: the generator treats text as ASCII and
// passes every other byte through unchanged.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace gvl2db {

enum CharClass : uint32_t {
  kDelimiter = 1 << 0,    // blank, tab, carriage return, line feed: ends a token
  kColon = 1 << 1,        // ':'
  kSemicolon = 1 << 2,    // ';'
  kOpenParen = 1 << 3,    // '('
  kCloseParen = 1 << 4,   // ')'
  kStar = 1 << 5,         // '*'
  kQuote = 1 << 6,        // '"'
  kSpace = 1 << 7,        // white space of the C library's isspace ("C" locale)
  kLetter = 1 << 8,       // a-z, A-Z
  kDigit = 1 << 9,        // 0-9
  kNameChar = 1 << 10,    // may stand in a field name: letters, digits, '_'
  kChannelBad = 1 << 11,  // refused in a channel name
  kControl = 1 << 13,     // a control byte: below 0x20, and 0x7f
  kEscaped = 1 << 12,     // written as an escape inside a quoted database string
  kHidesText = 1 << 14,   // '{' '\'' '"' '/': may begin a pragma, a literal or a line comment
  // In EPICS record definition files (.dbd):
  kDbdWord = 1 << 15,   // in an unquoted word: letters, digits and _ - + : . [ ] < > ;
  kDbdPunct = 1 << 16,  // a token of its own: { } ( ) ,
  // Names and texts written or read elsewhere:
  kInfoName = 1 << 17,     // may stand in an info tag name: letters, digits and _ : - .
  kLinkEscaped = 1 << 18,  // escaped in an OPC UA link's name: blank, tab, ; " ' and backslash
  kXmlNameEnd = 1 << 19,   // ends an XML tag or attribute name: a delimiter, / > =
  kTableLiteral =
      1 << 20,  // as it stands in a generated table's text: letters, digits, blank, _ - . :
};

struct CharClasses {
  uint32_t of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      uint32_t k = 0;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') k |= kDelimiter;
      if (c == ' ' || (c >= '\t' && c <= '\r')) k |= kSpace;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) k |= kLetter | kNameChar;
      if (c >= '0' && c <= '9') k |= kDigit | kNameChar;
      if ((k & (kLetter | kDigit)) != 0) k |= kDbdWord;
      if (c == '_') k |= kNameChar;
      if (c < 0x20 || c == 0x7f) k |= kControl | kChannelBad;
      if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') k |= kEscaped;
      of[c] = k;
    }
    of[static_cast<unsigned char>(':')] |= kColon;
    of[static_cast<unsigned char>(';')] |= kSemicolon;
    of[static_cast<unsigned char>('(')] |= kOpenParen;
    of[static_cast<unsigned char>(')')] |= kCloseParen;
    of[static_cast<unsigned char>('*')] |= kStar;
    of[static_cast<unsigned char>('"')] |= kQuote;
    for (char c : {'{', '\'', '"', '/'}) of[static_cast<unsigned char>(c)] |= kHidesText;
    for (char c : {'_', '-', '+', ':', '.', '[', ']', '<', '>', ';'}) {
      of[static_cast<unsigned char>(c)] |= kDbdWord;
    }
    for (char c : {'{', '}', '(', ')', ','}) of[static_cast<unsigned char>(c)] |= kDbdPunct;
    for (int c = 0; c < 256; ++c) {
      if ((of[c] & (kLetter | kDigit)) != 0) of[c] |= kInfoName | kTableLiteral;
      if ((of[c] & kDelimiter) != 0) of[c] |= kXmlNameEnd;
    }
    for (char c : {'_', ':', '-', '.'}) of[static_cast<unsigned char>(c)] |= kInfoName;
    for (char c : {' ', '_', '-', '.', ':'}) of[static_cast<unsigned char>(c)] |= kTableLiteral;
    for (char c : {' ', '\t', ';', '"', '\'', '\\'})
      of[static_cast<unsigned char>(c)] |= kLinkEscaped;
    for (char c : {'/', '>', '='}) of[static_cast<unsigned char>(c)] |= kXmlNameEnd;
    // The loader refuses these in a record name, the database syntax cannot
    // carry them there, or (the control bytes) no client can type them.
    for (char c : {' ', '\t', '"', '\'', '.', '$', '\\'}) {
      of[static_cast<unsigned char>(c)] |= kChannelBad;
    }
  }
};

inline constexpr CharClasses kCharClasses;

constexpr bool has_class(char c, uint32_t classes) {
  return (kCharClasses.of[static_cast<unsigned char>(c)] & classes) != 0;
}

}  // namespace gvl2db
