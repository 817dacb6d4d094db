// Token boundaries from the delimiter map agree with a byte-by-byte reading,
// across 64-byte word boundaries, long runs and the end of the text; and the
// scanner's own fallback without a map gives the same tokens.
#include "scanner/delimiters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scanner/scanner_internal.h"

namespace gvl2db {
namespace {

bool is_delim(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Tokens as strtok over " \t\r\n" would give them.
std::vector<std::string> reference_tokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_delim(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !is_delim(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

// Tokens as advance_token gives them, with or without the map.
std::vector<std::string> scanner_tokens(const std::string& text, bool with_map) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.resize(text.size() + 10, '\0');
  ScannerState s;
  s.next_token = buffer.data();
  s.text_end = buffer.data() + text.size();
  if (with_map) {
    EXPECT_TRUE(build_delimiter_map(s.delimiters, buffer.data(), text.size()));
  } else {  // what a failed allocation leaves: the text, no bits
    s.delimiters.text = buffer.data();
    s.delimiters.length = text.size();
  }
  std::vector<std::string> tokens;
  for (advance_token(s); s.cursor != nullptr; advance_token(s)) tokens.push_back(s.cursor);
  return tokens;
}

TEST(Delimiters, TokensAgreeWithAByteByByteReading) {
  std::vector<std::string> texts = {
      "",
      " ",
      "a",
      "a b",
      "  lead and trail  ",
      std::string(63, 'x') + " " + std::string(70, 'y'),
      std::string(64, 'x') + "\t" + std::string(64, 'y'),
      std::string(200, ' ') + "z",
      "a" + std::string(130, '\n') + "b" + std::string(3, '\r'),
      std::string(129, 'q'),
      "form\ffeed\vtab stay in tokens",
  };
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    std::string t(rng() % 300, ' ');
    for (char& c : t) c = "ab \t\r\n:;(*"[rng() % 10];
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    std::vector<std::string> expected = reference_tokens(t);
    EXPECT_EQ(scanner_tokens(t, true), expected) << t;
    EXPECT_EQ(scanner_tokens(t, false), expected) << t;
  }
}

// Each delimiter at every offset of texts of every length up to 140 (across
// two word boundaries, the text's end anywhere in a word), in a run of
// token bytes and, the other way round, a token byte in a run of delimiters.
TEST(Delimiters, EveryDelimiterAtEveryOffset) {
  for (char d : {' ', '\t', '\r', '\n'}) {
    for (size_t n = 1; n <= 140; ++n) {
      for (size_t i = 0; i < n; ++i) {
        std::string in_token(n, 'a');
        in_token[i] = d;
        std::string in_blanks(n, d);
        in_blanks[i] = 'a';
        for (const std::string& t : {in_token, in_blanks}) {
          std::vector<std::string> expected = reference_tokens(t);
          ASSERT_EQ(scanner_tokens(t, true), expected) << "n " << n << " i " << i;
          ASSERT_EQ(scanner_tokens(t, false), expected) << "n " << n << " i " << i;
        }
      }
    }
  }
}

TEST(Delimiters, MapQueries) {
  const std::string text = std::string(70, ' ') + "tok" + std::string(60, ' ');
  DelimiterMap map;
  ASSERT_TRUE(build_delimiter_map(map, text.data(), text.size()));
  EXPECT_EQ(next_token_start(map, 0), 70u);
  EXPECT_EQ(next_token_end(map, 70), 73u);
  EXPECT_EQ(next_token_start(map, 73), text.size());
  EXPECT_EQ(next_token_start(map, text.size() + 5), text.size());
  EXPECT_EQ(next_token_end(map, text.size()), text.size());
}

}  // namespace
}  // namespace gvl2db
