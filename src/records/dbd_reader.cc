// The .dbd grammar: tokens (words, quoted texts, punctuation, '%' lines),
// the statements, and the bodies of menus, record types and fields.
#include "records/dbd_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "base/char_class.h"

namespace gvl2db {
namespace {

// Turns the text of EPICS database definitions into menus, record types and device lines, and
// answers look-ups in them. A tokenizer hands out one token at a time, and a recursive descent
// over it fills the definitions: top-level statements open bodies, and an include runs the same
// item loop over another text with the same target. The functions that parse share one reader,
// which holds the caller's definitions, the error text and two name indexes. They give false at
// the first error, and their callers pass it straight up, so one message results and whatever was
// stored before it stays. A menu must come before the field that names it.
constexpr int kMaxIncludeDepth = 32;
// The limit holds for one file, not for a file together with its includes; a file of exactly 64
// MiB is still read.
constexpr size_t kMaxFileBytes = size_t{64} << 20;

// The text is a view into the source being read, so a token must not outlive that source.
// Backslashes in a quoted text stay as written.
struct Token {
  enum Kind { kEnd, kWord, kString, kPunct, kPercent } kind = kEnd;
  std::string_view text;  // a quoted text without its quotes
  int line = 0;
};

// One file (or the embedded text) being read.
struct Source {
  // A view too: whoever makes the source keeps the text alive until the reading of it ends.
  std::string_view text;
  std::string name;
  int depth = 0;
  // The offset of the next byte to read. The tokenizer moves it forward and never back, so a token
  // cannot be put back.
  size_t at = 0;
  int line = 1;
  bool line_start = true;  // only blanks since the last line feed
};

// Where the items of a body go.
enum class Scope { kTop, kMenu, kRecordType };
// The scope tells which pointer is set: neither at the top, the menu in a menu body, the type in a
// record type body. Both point at a local of read_definition that is not yet among the
// definitions.
struct Target {
  DbdMenu* menu = nullptr;
  DbdRecordType* type = nullptr;
};

// Made anew for each text read. The two indexes must match the vectors in the definitions: a name
// goes in together with its element.
struct Reader {
  DbdDefinitions& definitions;
  std::string& error;
  std::unordered_map<std::string, int> menus;  // name: index into definitions.menus
  std::unordered_map<std::string, int> types;
};

// The characters of an unquoted word, as the EPICS lexer takes them.
bool is_word_char(char c) {
  return has_class(c, kLetter | kDigit) ||
         std::string_view("_-+:.[]<>;").find(c) != std::string_view::npos;
}

// Gives false so that a caller can report and leave in one return statement.
bool fail(Reader& r, const Source& s, int line, const std::string& what) {
  r.error = "ERROR: EPICS database definition file " + s.name + " line " + std::to_string(line) +
            ": " + what + ".\n";
  return false;
}

// Makes text from a file fit for a one-line message: at most 40 of its bytes, with control bytes
// and those from 0x7f up as hexadecimal, so a byte 0xe9 becomes \xe9.
std::string shown(std::string_view text) {
  constexpr size_t kMost = 40;
  std::string out;
  for (char c : text.substr(0, kMost)) {
    // Unsigned first: as a signed char, a byte from 0x80 up would be negative and give a wrong
    // index into the digits.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  if (text.size() > kMost) out += "...";
  return out;
}

std::string describe(const Token& t) {
  switch (t.kind) {
    case Token::kEnd:
      return "end of file";
    case Token::kString:
      return "\"" + shown(t.text) + "\"";
    case Token::kPercent:
      return "a '%' line";
    case Token::kWord:
    case Token::kPunct:
      break;
  }
  return "'" + shown(t.text) + "'";
}

// Names the token's own line, since the source may already stand further on.
bool unexpected(Reader& r, const Source& s, const Token& t) {
  return fail(r, s, t.line, "unexpected " + describe(t));
}

// Gives false for a lexical error alone; the end of the text is a token of its own, and asking
// again there gives it again.
bool next_token(Reader& r, Source& s, Token& t) {
  const std::string_view text = s.text;
  while (s.at < text.size()) {
    const char c = text[s.at];
    if (c == '\n') {
      ++s.line;
      s.line_start = true;
      ++s.at;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++s.at;
      continue;
    }
    // A comment runs up to the line feed, which is left for the next round so that the line is
    // counted.
    if (c == '#') {
      while (s.at < text.size() && text[s.at] != '\n') ++s.at;
      continue;
    }
    t.line = s.line;
    const size_t start = s.at;
    if (c == '%') {
      // Blanks may stand before the '%', but no other token on the same line.
      if (!s.line_start) return fail(r, s, s.line, "'%' not at the start of a line");
      while (s.at < text.size() && text[s.at] != '\n') ++s.at;
      t.kind = Token::kPercent;
      t.text = text.substr(start, s.at - start);
      return true;
    }
    s.line_start = false;
    if (c == '"') {
      size_t i = start + 1;
      while (i < text.size() && text[i] != '"' && text[i] != '\n') {
        // A backslash takes the next character with it, so \" does not close the text. Before a
        // line feed or at the end of the file it counts alone, so the loop still stops there and
        // the quote is reported as missing.
        i += text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n' ? 2 : 1;
      }
      if (i >= text.size() || text[i] != '"') return fail(r, s, s.line, "closing quote missing");
      t.kind = Token::kString;
      t.text = text.substr(start + 1, i - start - 1);
      s.at = i + 1;
      return true;
    }
    if (std::string_view("{}(),").find(c) != std::string_view::npos) {
      t.kind = Token::kPunct;
      t.text = text.substr(start, 1);
      ++s.at;
      return true;
    }
    if (!is_word_char(c)) {
      return fail(r, s, s.line, "character '" + shown(text.substr(start, 1)) + "' not allowed");
    }
    while (s.at < text.size() && is_word_char(text[s.at])) ++s.at;
    t.kind = Token::kWord;
    t.text = text.substr(start, s.at - start);
    return true;
  }
  t.kind = Token::kEnd;
  t.text = {};
  t.line = s.line;
  return true;
}

// A punctuation token is one character long, so its first character is all there is to compare.
bool is_punct(const Token& t, char c) {
  return t.kind == Token::kPunct && t.text[0] == c;
}

bool expect_punct(Reader& r, Source& s, char c) {
  Token t;
  if (!next_token(r, s, t)) return false;
  return is_punct(t, c) ? true : unexpected(r, s, t);
}

// "(" value {"," value} ")": each value a word or a quoted text. `line`
// receives the line of the opening bracket.
bool read_values(Reader& r, Source& s, std::vector<std::string_view>& values, int& line) {
  // Callers reuse one vector, and its views point into the source's text: what is to be kept must
  // be copied before the next call. An empty list "()" and a comma before the closing bracket are
  // refused, as a value must follow each.
  values.clear();
  Token t;
  if (!next_token(r, s, t)) return false;
  if (!is_punct(t, '(')) return unexpected(r, s, t);
  line = t.line;
  for (;;) {
    if (!next_token(r, s, t)) return false;
    if (t.kind != Token::kWord && t.kind != Token::kString) return unexpected(r, s, t);
    values.push_back(t.text);
    if (!next_token(r, s, t)) return false;
    if (is_punct(t, ')')) return true;
    if (!is_punct(t, ',')) return unexpected(r, s, t);
  }
}

// Adds the check of the number of values. With least 1 and most 2, three values give "takes 1 or 2
// values", at the line of the opening bracket.
bool read_values(Reader& r, Source& s, const Token& keyword, std::vector<std::string_view>& values,
                 size_t least, size_t most) {
  int line = 0;
  if (!read_values(r, s, values, line)) return false;
  if (values.size() < least || values.size() > most) {
    std::string count = std::to_string(least);
    if (most != least) count += " or " + std::to_string(most);
    return fail(r, s, line, std::string(keyword.text) + " takes " + count + " values");
  }
  return true;
}

// Declared ahead because an include and a body both come back to it: read_items calls
// read_include, which calls read_items for the included text.
bool read_items(Reader& r, Source& s, Scope scope, Target target, bool in_braces);

// Appends to the text, so the caller passes an empty one. On failure it may hold a part of the
// file.
bool read_file_text(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char chunk[64 * 1024];
  size_t n;
  // Stops once the limit is passed, at most one chunk beyond it, so a huge or endless file does
  // not fill the memory.
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() <= kMaxFileBytes) {
    text.append(chunk, n);
  }
  const bool ok = !std::ferror(f) && text.size() <= kMaxFileBytes;
  std::fclose(f);
  return ok;
}

// The included items go into the same scope and target, so a file of fields can be included within
// a record type body.
bool read_include(Reader& r, Source& s, Scope scope, Target target) {
  Token t;
  if (!next_token(r, s, t)) return false;
  if (t.kind != Token::kString) return unexpected(r, s, t);
  std::string path(t.text);
  if (path.empty() || path[0] != '/') {
    const size_t slash = s.name.rfind('/');
    // In "dbd/app.dbd" an include of "menus.dbd" becomes "dbd/menus.dbd". When the including name
    // has no slash, the path is used as written.
    if (slash != std::string::npos) path = s.name.substr(0, slash + 1) + path;
  }
  // The first text has depth 0, so 32 levels of includes may lie below it. Without the limit, a
  // file that includes itself would recurse until the stack ran out.
  if (s.depth >= kMaxIncludeDepth) {
    return fail(r, s, t.line,
                "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep at " +
                    shown(path));
  }
  std::string text;
  if (!read_file_text(path, text)) {
    return fail(r, s, t.line, "cannot read include file " + shown(path));
  }
  Source included{text, path, s.depth + 1};
  // Not in braces: the included text ends at its own end, and a '}' in it cannot close the body
  // that includes it. The text lives until this call returns, and what is stored from it is
  // copied.
  return read_items(r, included, scope, target, false);
}

constexpr struct {
  std::string_view name;
  DbfType type;
} kDbfTypes[] = {
    {"DBF_STRING", DbfType::kString},   {"DBF_CHAR", DbfType::kChar},
    {"DBF_UCHAR", DbfType::kUchar},     {"DBF_SHORT", DbfType::kShort},
    {"DBF_USHORT", DbfType::kUshort},   {"DBF_LONG", DbfType::kLong},
    {"DBF_ULONG", DbfType::kUlong},     {"DBF_INT64", DbfType::kInt64},
    {"DBF_UINT64", DbfType::kUint64},   {"DBF_FLOAT", DbfType::kFloat},
    {"DBF_DOUBLE", DbfType::kDouble},   {"DBF_ENUM", DbfType::kEnum},
    {"DBF_MENU", DbfType::kMenu},       {"DBF_DEVICE", DbfType::kDevice},
    {"DBF_INLINK", DbfType::kInlink},   {"DBF_OUTLINK", DbfType::kOutlink},
    {"DBF_FWDLINK", DbfType::kFwdlink}, {"DBF_NOACCESS", DbfType::kNoaccess},
};

// size(...) as EPICS reads it: an integer in C notation, nothing after it.
bool read_size(std::string_view value, int& size) {
  std::string text(value);
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older ERANGE would refuse a good
  // number.
  errno = 0;
  // Base 0 takes C notation: "40", "0x28" and "050" all give 40.
  long v = std::strtol(text.c_str(), &end, 0);
  // The empty text needs its own test: strtol stops at its terminating zero, which would otherwise
  // look like a number read to its end.
  if (text.empty() || *end != '\0' || errno == ERANGE || v < 0 || v > 0x7fffffff) return false;
  size = static_cast<int>(v);
  return true;
}

// field(NAME, DBF_TYPE) { attribute(value) ... }
bool read_field(Reader& r, Source& s, const Token& keyword, DbdRecordType& type) {
  std::vector<std::string_view> values;
  if (!read_values(r, s, keyword, values, 2, 2)) return false;
  DbdField field;
  // Copied here because the attributes below refill the vector; the type is looked up before that
  // for the same reason.
  field.name = values[0];
  bool known = false;
  for (const auto& t : kDbfTypes) {
    if (t.name == values[1]) {
      field.type = t.type;
      known = true;
    }
  }
  if (!known) return fail(r, s, keyword.line, "unknown field type " + shown(values[1]));
  if (!expect_punct(r, s, '{')) return false;
  // Attributes other than size and menu must also have exactly one value, which is then dropped.
  // When size or menu is given twice, the last one counts.
  for (int count = 0;; ++count) {
    Token t;
    if (!next_token(r, s, t)) return false;
    if (is_punct(t, '}')) {
      if (count == 0)
        return fail(r, s, t.line, "field " + shown(field.name) + " has an empty body");
      break;
    }
    if (t.kind != Token::kWord) return unexpected(r, s, t);
    if (!read_values(r, s, t, values, 1, 1)) return false;
    if (t.text == "size" && !read_size(values[0], field.size)) {
      return fail(r, s, t.line, "size " + shown(values[0]) + " is not a non-negative integer");
    }
    if (t.text == "menu") {
      // Only menus already read are found, so the menu's definition must come first. The index
      // stays good because menus are added at the end.
      auto found = r.menus.find(std::string(values[0]));
      if (found == r.menus.end()) {
        return fail(r, s, t.line, "menu " + shown(values[0]) + " is not defined");
      }
      field.menu = found->second;
    }
  }
  type.fields.push_back(std::move(field));
  return true;
}

// menu(NAME) { ... } and recordtype(NAME) { ... }: the first definition of
// a name counts; a later one is read and dropped.
bool read_definition(Reader& r, Source& s, const Token& keyword, Scope scope) {
  std::vector<std::string_view> values;
  if (!read_values(r, s, keyword, values, 1, 1)) return false;
  if (!expect_punct(r, s, '{')) return false;
  std::string name(values[0]);
  if (scope == Scope::kMenu) {
    DbdMenu menu{name, {}};
    if (!read_items(r, s, scope, Target{&menu, nullptr}, true)) return false;
    // The size before the push is the index the new menu will get. When the name is already known,
    // emplace changes nothing and the menu is dropped, so index and vector stay in step.
    if (r.menus.emplace(name, static_cast<int>(r.definitions.menus.size())).second) {
      r.definitions.menus.push_back(std::move(menu));
    }
    return true;
  }
  DbdRecordType type{name, {}};
  if (!read_items(r, s, scope, Target{nullptr, &type}, true)) return false;
  // Sorted by name for the binary search in find_dbd_field. The sort must be stable: among fields
  // of one name the first written stays first, and it is the one std::unique keeps.
  std::stable_sort(type.fields.begin(), type.fields.end(),
                   [](const DbdField& a, const DbdField& b) { return a.name < b.name; });
  auto same = [](const DbdField& a, const DbdField& b) { return a.name == b.name; };
  type.fields.erase(std::unique(type.fields.begin(), type.fields.end(), same), type.fields.end());
  if (r.types.emplace(name, static_cast<int>(r.definitions.record_types.size())).second) {
    r.definitions.record_types.push_back(std::move(type));
  }
  return true;
}

// breaktable(NAME) { value ... }: passed over.
bool skip_breaktable(Reader& r, Source& s, const Token& keyword) {
  std::vector<std::string_view> values;
  if (!read_values(r, s, keyword, values, 1, 1)) return false;
  if (!expect_punct(r, s, '{')) return false;
  for (;;) {
    Token t;
    if (!next_token(r, s, t)) return false;
    if (is_punct(t, '}')) return true;
    // Commas are taken wherever they stand, or not at all, and an empty table passes. An inner '{'
    // is refused.
    if (t.kind != Token::kWord && t.kind != Token::kString && !is_punct(t, ',')) {
      return unexpected(r, s, t);
    }
  }
}

bool read_statement(Reader& r, Source& s, const Token& t) {
  if (t.kind != Token::kWord) return unexpected(r, s, t);
  const std::string_view k = t.text;
  if (k == "menu") return read_definition(r, s, t, Scope::kMenu);
  if (k == "recordtype") return read_definition(r, s, t, Scope::kRecordType);
  if (k == "breaktable") return skip_breaktable(r, s, t);
  // One quoted text without brackets, unlike the other statements; it has no effect on where
  // includes are looked for.
  if (k == "path" || k == "addpath") {
    Token p;
    if (!next_token(r, s, p)) return false;
    return p.kind == Token::kString ? true : unexpected(r, s, p);
  }
  struct Arity {
    std::string_view keyword;
    size_t least, most;
  };
  // The keyword with the fewest and the most values it takes. The values are read to check the
  // form; of these statements, device alone leaves something behind.
  static constexpr Arity kPassedOver[] = {{"device", 4, 4},   {"driver", 1, 1},
                                          {"link", 2, 2},     {"registrar", 1, 1},
                                          {"function", 1, 1}, {"variable", 1, 2}};
  std::vector<std::string_view> values;
  for (const Arity& a : kPassedOver) {
    if (k != a.keyword) continue;
    if (!read_values(r, s, t, values, a.least, a.most)) return false;
    // Of the four values the first, the record type, and the last, the choice, are kept.
    if (k == "device")
      r.definitions.devices.push_back({std::string(values[0]), std::string(values[3])});
    return true;
  }
  return fail(r, s, t.line, "unknown statement " + describe(t));
}

// The items of a file (up to its end) or of a body (up to its '}').
bool read_items(Reader& r, Source& s, Scope scope, Target target, bool in_braces) {
  std::vector<std::string_view> values;
  for (int count = 0;; ++count) {
    Token t;
    if (!next_token(r, s, t)) return false;
    if (t.kind == Token::kEnd) return in_braces ? unexpected(r, s, t) : true;
    if (in_braces && is_punct(t, '}')) {
      // An include counts as an item, so a body with nothing but an include is not empty, even if
      // the included file is.
      return count > 0 ? true : fail(r, s, t.line, "empty body");
    }
    if (t.kind == Token::kWord && t.text == "include") {
      if (!read_include(r, s, scope, target)) return false;
      continue;
    }
    switch (scope) {
      case Scope::kTop:
        if (t.kind == Token::kPercent) {
          return fail(r, s, t.line, "'%' line outside a record type");
        }
        if (!read_statement(r, s, t)) return false;
        break;
      case Scope::kMenu:
        if (t.kind != Token::kWord || t.text != "choice") return unexpected(r, s, t);
        if (!read_values(r, s, t, values, 2, 2)) return false;
        // The choice's text is kept, in the order written, which gives its index; its first value,
        // the identifier, is dropped.
        target.menu->choices.emplace_back(values[1]);
        break;
      case Scope::kRecordType:
        // Passed over here, whereas at the top and in a menu such a line is an error.
        if (t.kind == Token::kPercent) break;
        if (t.kind != Token::kWord || t.text != "field") return unexpected(r, s, t);
        if (!read_field(r, s, t, *target.type)) return false;
        break;
    }
  }
}

}  // namespace

bool read_dbd_text(std::string_view text, const char* name, DbdDefinitions& definitions,
                   std::string& error) {
  Reader r{definitions, error, {}, {}};
  // Names from an earlier call are entered first, so over several texts read into the same
  // definitions the first definition still counts, and fields can name the earlier menus.
  for (size_t i = 0; i < definitions.menus.size(); ++i) {
    r.menus.emplace(definitions.menus[i].name, static_cast<int>(i));
  }
  for (size_t i = 0; i < definitions.record_types.size(); ++i) {
    r.types.emplace(definitions.record_types[i].name, static_cast<int>(i));
  }
  Source s{text, name, 0};
  return read_items(r, s, Scope::kTop, Target{}, false);
}

bool read_dbd_file(const char* path, DbdDefinitions& definitions, std::string& error) {
  std::string text;
  if (!read_file_text(path, text)) {
    error = std::string("ERROR: EPICS database definition file ") + path + " cannot be read.\n";
    return false;
  }
  // The path serves as the name too, so messages show it and relative includes start from its
  // folder.
  return read_dbd_text(text, path, definitions, error);
}

// The pointer goes into the vector, so reading more definitions may make it invalid.
const DbdRecordType* find_record_type(const DbdDefinitions& definitions, std::string_view name) {
  for (const DbdRecordType& t : definitions.record_types) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

bool has_device(const DbdDefinitions& definitions, std::string_view record_type,
                std::string_view choice) {
  for (const DbdDevice& d : definitions.devices) {
    if (d.record_type == record_type && d.choice == choice) return true;
  }
  return false;
}

const DbdField* find_dbd_field(const DbdRecordType& type, std::string_view name) {
  // Relies on the fields being sorted by name, as read_definition leaves them. lower_bound gives
  // the first name not below the one sought, which may be another name or the end, so both are
  // tested.
  auto at = std::lower_bound(type.fields.begin(), type.fields.end(), name,
                             [](const DbdField& f, std::string_view n) { return f.name < n; });
  return at != type.fields.end() && at->name == name ? &*at : nullptr;
}

const char* dbf_type_name(DbfType type) {
  for (const auto& t : kDbfTypes) {
    // The names are views of string literals, so the pointer ends in a zero byte and stays valid.
    if (t.type == type) return t.name.data();
  }
  return "DBF_NOACCESS";
}

}  // namespace gvl2db
