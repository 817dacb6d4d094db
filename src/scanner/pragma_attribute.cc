// Reading the attribute of a pragma and the escapes of its value.
#include "scanner/pragma_attribute.h"

#include <cstring>

#include "base/ascii.h"
#include "base/char_class.h"

namespace gvl2db {
namespace {

void skip_space(std::string_view& text) {
  while (!text.empty() && has_class(text.front(), kSpace)) text.remove_prefix(1);
}

// A word (any letter case) followed by a blank or a quote.
bool take_word(std::string_view& text, std::string_view upper) {
  // A text that is the word alone is refused here, so the byte after the word exists when it is
  // read below.
  if (text.size() == upper.size() || !starts_with_ignoring_case(text, upper)) return false;
  const char next = text[upper.size()];
  if (!has_class(next, kSpace) && next != '\'' && next != '"') return false;
  text.remove_prefix(upper.size());
  return true;
}

// A text in single or double quotes, '$' escaping the byte after it: its
// inside, escapes as written.
bool take_quoted(std::string_view& text, std::string_view& inside) {
  if (text.empty() || (text[0] != '\'' && text[0] != '"')) return false;
  const char quote = text[0];
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '$') {
      // Steps over the escaped byte, so the inner quote of 'a$'b' does not end the text. A '$' as
      // the last byte ends the loop, and the text counts as unclosed.
      ++i;
    } else if (text[i] == quote) {
      inside = text.substr(1, i - 1);
      text.remove_prefix(i + 1);
      return true;
    }
  }
  return false;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = ascii_upper(c);
  return u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

}  // namespace

// The result views either `text` itself or `room`, so it holds only until `room` is next changed.
std::string_view unescaped_value(std::string_view text, std::string& room) {
  if (std::memchr(text.data(), '$', text.size()) == nullptr) return text;
  room.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    // A '$' with nothing after it is kept as an ordinary character.
    if (text[i] != '$' || i + 1 == text.size()) {
      room.push_back(text[i]);
      continue;
    }
    const char e = ascii_upper(text[++i]);
    if (e == 'L' || e == 'N') {
      room.push_back('\n');
    } else if (e == 'R') {
      room.push_back('\r');
    } else if (e == 'T') {
      room.push_back('\t');
    } else if (e == 'P') {
      room.push_back('\f');
    } else if (i + 1 < text.size() && hex_digit(text[i]) >= 0 && hex_digit(text[i + 1]) >= 0) {
      // $41 gives 16 * 4 + 1 = 65, the letter A; the extra step then passes the second digit.
      room.push_back(static_cast<char>(16 * hex_digit(text[i]) + hex_digit(text[i + 1])));
      ++i;
    } else {
      // Takes $$, $' and $" as well as unknown escapes: the '$' is dropped and the byte after it
      // kept.
      room.push_back(text[i]);
    }
  }
  return room;
}

// `a` is set only on success, and text left after the attribute is ignored.
bool read_pragma_attribute(const char* begin, const char* end, std::string& room,
                           PragmaAttribute& a) {
  std::string_view text(begin + 1, static_cast<size_t>(end - begin - 1));
  if (text.ends_with('}')) text.remove_suffix(1);
  skip_space(text);
  if (!take_word(text, "ATTRIBUTE")) return false;
  skip_space(text);
  std::string_view name;
  if (!take_quoted(text, name)) return false;
  skip_space(text);
  std::string_view value;
  if (text.starts_with(":=")) {
    text.remove_prefix(2);
    skip_space(text);
    if (!take_quoted(text, value)) return false;
  }
  // Without a ":=" the value becomes an empty view at the name's closing quote, so its pointer is
  // not null when unescaped_value hands it to memchr.
  if (value.data() == nullptr) value = std::string_view(name.data() + name.size(), 0);
  a.name = name;
  a.written = value;
  a.value = unescaped_value(value, room);
  return true;
}

}  // namespace gvl2db
