// A reader of type declarations over the tokens of decl_lexer.h: one token
// of look-ahead, every loop ending at the end of the text.
#include "types/type_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/char_class.h"
#include "types/attribute_text.h"
#include "types/decl_lexer.h"
#include "types/member_walk.h"

namespace gvl2db {
namespace {

constexpr long long kLargestLiteral = 1000000000000LL;         // bounds beyond are no array's
constexpr long long kLargestEnumValue = 0x7FFFFFFFFFFFFFFFLL;  // a 64-bit value's

// The attributes a member's pragmas give it.
struct MemberPragmas {
  bool hidden = false;
  bool excluded = false;
  std::string access;
  std::string description;
};

struct Reader {
  DeclLexer lexer;
  Token token;
  TypeTable* table;
  std::string_view file;
  MemberPragmas pragmas;  // those read since the last declaration
};

void next(Reader& r) {
  r.token = next_token(r.lexer);
}

bool at_end(const Reader& r) {
  return r.token.kind == TokenKind::kEnd;
}

TypePlace place_of(const Reader& r, const Token& t) {
  return TypePlace{FilePlace{r.file, t.line, t.column}};
}

// The inside of a quoted text, '$' escapes as written.
std::string_view unquoted(std::string_view quoted) {
  if (quoted.size() < 2) return {};
  return quoted.substr(1, quoted.size() - 2);
}

// {attribute 'NAME' := 'VALUE'}: what it says of the member that follows.
void read_pragma(Reader& r, std::string_view text) {
  DeclLexer l = start_lexer(text);
  if (!is_word(next_token(l), "ATTRIBUTE")) return;
  const Token name = next_token(l);
  if (name.kind != TokenKind::kString) return;
  std::string_view value;
  if (is_punct(next_token(l), ":=")) {
    const Token v = next_token(l);
    if (v.kind == TokenKind::kString) value = unquoted(v.text);
  }
  const std::string_view n = unquoted(name.text);
  MemberPragmas& p = r.pragmas;
  if (same_text_ignoring_case(n, "hide")) {
    p.hidden = true;
  } else if (same_text_ignoring_case(n, "OPC.UA.DA")) {
    p.excluded = value == "0";
  } else if (same_text_ignoring_case(n, "OPC.UA.DA.Access")) {
    p.access.assign(value);
  } else if (same_text_ignoring_case(n, "OPC.UA.DA.Description")) {
    p.description.assign(value);
  }
}

void append_word(std::string& text, std::string_view word) {
  const bool glue = text.empty() || word == "." || word == "(" || word == "[" || word == "," ||
                    word == ")" || word == "]" || word == ".." || text.back() == '.' ||
                    text.back() == '(' || text.back() == '[' ||
                    (text.size() >= 2 && text.ends_with(".."));
  if (!glue) text.push_back(' ');
  text.append(word);
}

// A literal: decimal, or BASE#DIGITS, '_' between digits passed over; none
// above `largest`.
bool literal_value(std::string_view text, long long& value, long long largest = kLargestLiteral) {
  int base = 10;
  const size_t hash = text.find('#');
  if (hash != text.npos) {
    long long b = 0;
    if (!literal_value(text.substr(0, hash), b) || (b != 2 && b != 8 && b != 16)) return false;
    base = static_cast<int>(b);
    text.remove_prefix(hash + 1);
  }
  long long v = 0;
  bool any = false;
  for (const char c : text) {
    if (c == '_') continue;
    const char u = ascii_upper(c);
    const int d = has_class(c, kDigit) ? c - '0' : (u >= 'A' && u <= 'F') ? u - 'A' + 10 : 99;
    if (d >= base || v > (largest - d) / base) return false;
    v = v * base + d;
    any = true;
  }
  value = v;
  return any;
}

// An array bound or a constant's value, up to a token `stops` says ends it
// (at depth 0 of parentheses and brackets): sums and differences of literals
// and names of constants; anything else leaves it unreadable.
template <typename Stop>
ArrayBound read_bound(Reader& r, Stop stops) {
  ArrayBound b;
  int sign = 1;
  bool want_term = true;
  int depth = 0;
  while (!at_end(r) && !(depth == 0 && stops(r.token))) {
    const Token t = r.token;
    if (is_punct(t, ";") && depth == 0) break;
    append_word(b.text, t.text);
    if (is_punct(t, "(") || is_punct(t, "[")) ++depth;
    if ((is_punct(t, ")") || is_punct(t, "]")) && depth > 0) --depth;
    if (want_term && (is_punct(t, "-") || is_punct(t, "+"))) {
      if (is_punct(t, "-")) sign = -sign;
    } else if (want_term && t.kind == TokenKind::kNumber) {
      BoundTerm term;
      term.sign = sign;
      if (!literal_value(t.text, term.value)) b.readable = false;
      b.terms.push_back(std::move(term));
      want_term = false;
    } else if (want_term && t.kind == TokenKind::kWord) {
      BoundTerm term{.sign = sign, .named = true, .name = std::string(t.text)};
      next(r);
      while (is_punct(r.token, ".")) {
        next(r);
        if (r.token.kind != TokenKind::kWord) {
          b.readable = false;
          break;
        }
        term.name += '.';
        term.name.append(r.token.text);
        append_word(b.text, ".");
        append_word(b.text, r.token.text);
        next(r);
      }
      b.terms.push_back(std::move(term));
      want_term = false;
      continue;
    } else if (!want_term && (is_punct(t, "+") || is_punct(t, "-"))) {
      sign = is_punct(t, "-") ? -1 : 1;
      want_term = true;
    } else {
      b.readable = false;
    }
    next(r);
  }
  if (want_term) b.readable = false;
  return b;
}

// A type as declared, up to ";" or ":=" (not taken).
TypeSpec read_type_spec(Reader& r) {
  TypeSpec s;
  while (!at_end(r)) {
    if (is_word(r.token, "POINTER") || is_word(r.token, "REFERENCE")) {
      s.pointer = true;
      append_word(s.text, r.token.text);
      next(r);
      if (is_word(r.token, "TO")) {
        append_word(s.text, r.token.text);
        next(r);
      }
      continue;
    }
    if (is_word(r.token, "ARRAY")) {
      append_word(s.text, r.token.text);
      next(r);
      if (!is_punct(r.token, "[")) break;
      append_word(s.text, "[");
      next(r);
      for (;;) {
        ArrayDimension d;
        d.low = read_bound(r, [](const Token& t) { return is_punct(t, "..") || is_punct(t, "]"); });
        append_word(s.text, d.low.text);
        if (!is_punct(r.token, "..")) d.low.readable = false;
        if (is_punct(r.token, "..")) {
          append_word(s.text, "..");
          next(r);
        }
        d.high = read_bound(r, [](const Token& t) { return is_punct(t, ",") || is_punct(t, "]"); });
        append_word(s.text, d.high.text);
        s.dimensions.push_back(std::move(d));
        if (!is_punct(r.token, ",")) break;
        append_word(s.text, ",");
        next(r);
      }
      if (is_punct(r.token, "]")) {
        append_word(s.text, "]");
        next(r);
      }
      if (is_word(r.token, "OF")) {
        append_word(s.text, r.token.text);
        next(r);
      }
      continue;
    }
    break;
  }
  // The named type, qualified or not ("Lib.ST_X"); then a string's length
  // in parentheses or brackets, or a subrange. The type ends there: what
  // follows must end the declaration.
  if (r.token.kind != TokenKind::kWord) return s;
  s.name.assign(r.token.text);
  next(r);
  while (is_punct(r.token, ".")) {
    next(r);
    if (r.token.kind != TokenKind::kWord) break;
    s.name += '.';
    s.name.append(r.token.text);
    next(r);
  }
  append_word(s.text, s.name);
  const bool string =
      starts_with_ignoring_case(s.name, "STRING") || starts_with_ignoring_case(s.name, "WSTRING");
  if (string && (is_punct(r.token, "(") || is_punct(r.token, "["))) {
    const std::string_view close = is_punct(r.token, "(") ? ")" : "]";
    while (!at_end(r) && !is_punct(r.token, ";")) {
      const bool last = is_punct(r.token, close);
      append_word(s.name, r.token.text);
      append_word(s.text, r.token.text);
      next(r);
      if (last) break;
    }
  } else if (is_punct(r.token, "(")) {
    append_word(s.text, "(");
    next(r);
    ArrayBound low = read_bound(r, [](const Token& x) { return is_punct(x, ".."); });
    append_word(s.text, low.text);
    if (is_punct(r.token, "..")) {
      append_word(s.text, "..");
      next(r);
    }
    ArrayBound high = read_bound(r, [](const Token& x) { return is_punct(x, ")"); });
    append_word(s.text, high.text);
    long long lo = 0;
    long long hi = 0;
    TypeTable none;
    s.has_range = bound_value(none, low, lo) && bound_value(none, high, hi);
    s.range_low = lo;
    s.range_high = hi;
    if (is_punct(r.token, ")")) {
      append_word(s.text, ")");
      next(r);
    }
  }
  return s;
}

// Up to and past the ";" that ends a declaration (or the end of the text).
void skip_declaration(Reader& r) {
  while (!at_end(r) && !is_punct(r.token, ";")) next(r);
  if (!at_end(r)) next(r);
}

bool is_keyword_word(const Token& t) {
  static constexpr std::string_view kWords[] = {
      "END_STRUCT",  "END_UNION",    "END_TYPE",       "END_VAR",   "END_FUNCTION_BLOCK",
      "STRUCT",      "UNION",        "TYPE",           "VAR",       "VAR_INPUT",
      "VAR_OUTPUT",  "VAR_IN_OUT",   "VAR_TEMP",       "VAR_STAT",  "VAR_INST",
      "VAR_GLOBAL",  "VAR_EXTERNAL", "FUNCTION_BLOCK", "FUNCTION",  "METHOD",
      "PROPERTY",    "ACTION",       "PROGRAM",        "INTERFACE", "END_METHOD",
      "END_PROPERTY"};
  for (const std::string_view w : kWords) {
    if (is_word(t, w)) return true;
  }
  return false;
}

// One declaration "a, b AT %I* : TYPE := init;" and the attribute comments
// after it; gives its members (one per name), `init` the initial value.
std::vector<TypeMember> read_declaration(Reader& r, ArrayBound* init) {
  std::vector<TypeMember> names;
  const MemberPragmas pragmas = r.pragmas;
  r.pragmas = MemberPragmas{};
  while (r.token.kind == TokenKind::kWord) {
    TypeMember m;
    m.name.assign(r.token.text);
    m.place = place_of(r, r.token);
    m.hidden = pragmas.hidden;
    m.excluded = pragmas.excluded;
    m.access = pragmas.access;
    m.description = pragmas.description;
    names.push_back(std::move(m));
    next(r);
    if (!is_punct(r.token, ",")) break;
    next(r);
  }
  if (is_word(r.token, "AT")) {
    while (!at_end(r) && !is_punct(r.token, ":") && !is_punct(r.token, ";")) next(r);
  }
  if (names.empty() || !is_punct(r.token, ":")) {
    skip_declaration(r);
    return {};
  }
  next(r);
  const TypeSpec spec = read_type_spec(r);
  if (is_punct(r.token, ":=")) {
    next(r);
    ArrayBound value = read_bound(r, [](const Token& t) { return is_punct(t, ";"); });
    if (init != nullptr) *init = std::move(value);
  }
  if (!is_punct(r.token, ";")) {
    skip_declaration(r);
    return {};
  }
  next(r);
  std::vector<std::string> opc;
  std::vector<std::string> record;
  for (;; next(r)) {
    if (r.token.kind == TokenKind::kOpcComment) {
      opc.emplace_back(r.token.text);
    } else if (r.token.kind == TokenKind::kRecordComment) {
      record.emplace_back(r.token.text);
    } else {
      break;
    }
  }
  for (TypeMember& m : names) {
    m.type = spec;
    m.opc_comments = opc;
    m.record_comments = record;
    for (const std::string& comment : opc) {
      for (AttributeText& g : read_opc_groups(comment)) m.opc_groups.push_back(std::move(g));
    }
    for (const std::string& comment : record) {
      for (AttributeText& p : read_record_pairs(comment)) m.record_pairs.push_back(std::move(p));
    }
    m.name_part = member_name_part(m, m.name_given);
  }
  return names;
}

// Declarations up to the word `end` (taken: gives true) or any other
// keyword or the end of the text (not taken: false); without `members` they
// are read and not kept.
bool read_members(Reader& r, std::string_view end, std::vector<TypeMember>* members) {
  r.pragmas = MemberPragmas{};
  while (!at_end(r)) {
    if (is_word(r.token, end)) {
      next(r);
      return true;
    }
    if (is_keyword_word(r.token)) return false;
    if (r.token.kind == TokenKind::kPragma) {
      read_pragma(r, r.token.text);
      next(r);
    } else if (r.token.kind == TokenKind::kWord) {
      std::vector<TypeMember> read = read_declaration(r, nullptr);
      if (members != nullptr) {
        for (TypeMember& m : read) members->push_back(std::move(m));
      }
    } else {
      next(r);
    }
  }
  return false;
}

// A name, qualified or not ("Lib.ST_Base").
std::string read_name(Reader& r) {
  std::string name;
  while (r.token.kind == TokenKind::kWord) {
    name.append(r.token.text);
    next(r);
    if (!is_punct(r.token, ".")) break;
    name.push_back('.');
    next(r);
  }
  return name;
}

// A type's name at the token, and its EXTENDS base.
std::unique_ptr<TypeDef> read_type_name(Reader& r, TypeKind kind) {
  auto type = std::make_unique<TypeDef>();
  type->kind = kind;
  type->name.assign(r.token.text);
  type->place = place_of(r, r.token);
  next(r);
  if (is_word(r.token, "EXTENDS")) {
    next(r);
    type->base = read_name(r);
  }
  return type;
}

// The end of an alias's or enumeration's definition: an optional initial
// value, then ";" (taken: gives true).
bool end_of_definition(Reader& r) {
  if (is_punct(r.token, ":=")) {
    while (!at_end(r) && !is_punct(r.token, ";")) next(r);
  }
  if (!is_punct(r.token, ";")) return false;
  next(r);
  return true;
}

// A component's value after ":=", up to the "," or ")" that ends it: an
// integer literal with an optional sign. Gives false (the text read in
// `text`) when it is anything else.
bool read_component_value(Reader& r, long long& value, std::string& text) {
  std::vector<Token> tokens;
  int depth = 0;  // of parentheses: "(1 + 2)" is read whole
  while (!at_end(r) && !is_punct(r.token, ";") &&
         !(depth == 0 && (is_punct(r.token, ",") || is_punct(r.token, ")")))) {
    if (is_punct(r.token, "(")) ++depth;
    if (is_punct(r.token, ")")) --depth;
    append_word(text, r.token.text);
    tokens.push_back(r.token);
    next(r);
  }
  const bool sign = tokens.size() == 2 && (is_punct(tokens[0], "-") || is_punct(tokens[0], "+"));
  if (tokens.size() != (sign ? 2u : 1u) || tokens.back().kind != TokenKind::kNumber) return false;
  if (!literal_value(tokens.back().text, value, kLargestEnumValue)) return false;
  if (sign && is_punct(tokens[0], "-")) value = -value;
  return true;
}

// After an enumeration's "(": its components "A := 0, B, C := 16#10", up to
// the ")" (not taken). A value that is no integer literal is an error.
void read_components(Reader& r, TypeDef& type) {
  long long next_value = 0;
  while (!at_end(r) && !is_punct(r.token, ")") && !is_punct(r.token, ";")) {
    if (r.token.kind != TokenKind::kWord) {
      next(r);
      continue;
    }
    EnumComponent c{
        .name = std::string(r.token.text), .value = next_value, .place = place_of(r, r.token)};
    next(r);
    if (is_punct(r.token, ":=")) {
      next(r);
      std::string text;
      if (!read_component_value(r, c.value, text) && type.values_read) {
        type.values_read = false;
        report_at({.in_file = &c.place.fixed},
                  check_error("ERROR: Value %s of %s in enumeration %s is no integer literal: "
                              "the enumeration gives no states.\n"),
                  std::string_view(text), std::string_view(c.name), std::string_view(type.name));
      }
    }
    next_value = c.value + (c.value < kLargestEnumValue ? 1 : 0);
    type.components.push_back(std::move(c));
  }
}

// One definition "NAME [EXTENDS BASE] : ...", whole; none when the text is
// no such definition.
std::unique_ptr<TypeDef> read_definition(Reader& r) {
  if (r.token.kind != TokenKind::kWord || is_keyword_word(r.token)) return nullptr;
  std::unique_ptr<TypeDef> type = read_type_name(r, TypeKind::kStruct);
  if (!is_punct(r.token, ":")) return nullptr;
  next(r);
  if (is_word(r.token, "STRUCT") || is_word(r.token, "UNION")) {
    const bool is_union = is_word(r.token, "UNION");
    type->kind = is_union ? TypeKind::kUnion : TypeKind::kStruct;
    next(r);
    if (!read_members(r, is_union ? "END_UNION" : "END_STRUCT", &type->members)) return nullptr;
    if (is_punct(r.token, ";")) next(r);
    return type;
  }
  if (is_punct(r.token, "(")) {
    // An enumeration: its components, then an optional base type.
    type->kind = TypeKind::kEnum;
    next(r);
    read_components(r, *type);
    if (!is_punct(r.token, ")")) return nullptr;
    next(r);
    type->alias = read_type_spec(r);
    if (type->alias.name.empty()) type->alias.name = "INT";
    return end_of_definition(r) ? std::move(type) : nullptr;
  }
  type->kind = TypeKind::kAlias;
  type->alias = read_type_spec(r);
  if (type->alias.name.empty()) return nullptr;
  return end_of_definition(r) ? std::move(type) : nullptr;
}

// After "TYPE": its definitions up to END_TYPE. Text that is no definition
// ends the block there: what was read whole is kept, the rest is passed
// over as the text outside a block is.
void read_type_block(Reader& r) {
  while (!at_end(r)) {
    if (is_word(r.token, "END_TYPE")) {
      next(r);
      return;
    }
    std::unique_ptr<TypeDef> type = read_definition(r);
    if (type == nullptr) return;
    add_type(*r.table, std::move(type));
  }
}

// After "FUNCTION_BLOCK": its header and variable sections, up to the first
// word that begins none (its body, a method, END_FUNCTION_BLOCK).
void read_function_block(Reader& r) {
  static constexpr std::string_view kModifiers[] = {"ABSTRACT", "FINAL",   "PUBLIC",
                                                    "INTERNAL", "PRIVATE", "PROTECTED"};
  for (bool modifier = true; modifier;) {
    modifier = false;
    for (const std::string_view m : kModifiers) modifier = modifier || is_word(r.token, m);
    if (modifier) next(r);
  }
  if (r.token.kind != TokenKind::kWord || is_keyword_word(r.token)) return;
  std::unique_ptr<TypeDef> type = read_type_name(r, TypeKind::kFunctionBlock);
  if (is_word(r.token, "IMPLEMENTS")) {
    next(r);
    while (r.token.kind == TokenKind::kWord || is_punct(r.token, ",") || is_punct(r.token, ".")) {
      if (is_keyword_word(r.token)) break;
      next(r);
    }
  }
  r.pragmas = MemberPragmas{};
  while (!at_end(r)) {
    if (r.token.kind == TokenKind::kPragma) {
      next(r);
      continue;
    }
    bool kept = false;
    if (is_word(r.token, "VAR_INPUT") || is_word(r.token, "VAR_OUTPUT") ||
        is_word(r.token, "VAR")) {
      kept = true;
    } else if (!(is_word(r.token, "VAR_IN_OUT") || is_word(r.token, "VAR_TEMP") ||
                 is_word(r.token, "VAR_STAT") || is_word(r.token, "VAR_INST") ||
                 is_word(r.token, "VAR_EXTERNAL"))) {
      if (is_word(r.token, "END_FUNCTION_BLOCK")) next(r);
      break;
    }
    next(r);
    while (is_word(r.token, "RETAIN") || is_word(r.token, "PERSISTENT") ||
           is_word(r.token, "CONSTANT") || is_word(r.token, "NON_RETAIN")) {
      if (is_word(r.token, "CONSTANT")) kept = false;
      next(r);
    }
    if (!read_members(r, "END_VAR", kept ? &type->members : nullptr)) return;
  }
  add_type(*r.table, std::move(type));
}

// After "VAR_GLOBAL": a CONSTANT section's integer constants.
void read_global_section(Reader& r) {
  bool constant = false;
  while (is_word(r.token, "CONSTANT") || is_word(r.token, "RETAIN") ||
         is_word(r.token, "PERSISTENT")) {
    constant = constant || is_word(r.token, "CONSTANT");
    next(r);
  }
  if (!constant) return;
  r.pragmas = MemberPragmas{};
  while (!at_end(r) && !is_keyword_word(r.token)) {
    if (r.token.kind != TokenKind::kWord) {
      next(r);
      continue;
    }
    ArrayBound init;
    init.readable = false;
    const std::vector<TypeMember> names = read_declaration(r, &init);
    long long value = 0;
    if (names.empty() || !bound_value(*r.table, init, value)) continue;
    for (const TypeMember& m : names) add_constant(*r.table, m.name, value, m.place);
  }
  if (is_word(r.token, "END_VAR")) next(r);
}

bool is_word_byte(char c) {
  return has_class(c, kLetter | kDigit) || c == '_';
}

// Whether `keyword` (upper case) stands at `at` in any letter case, as a
// whole word.
bool keyword_at(std::string_view text, size_t at, std::string_view keyword) {
  if (at > 0 && is_word_byte(text[at - 1])) return false;
  if (!starts_with_ignoring_case(text.substr(at), keyword)) return false;
  const size_t end = at + keyword.size();
  return end == text.size() || !is_word_byte(text[end]);
}

// Whether a name follows `at` after white space.
bool name_follows(std::string_view text, size_t at) {
  while (at < text.size() && has_class(text[at], kSpace)) ++at;
  return at < text.size() && (has_class(text[at], kLetter) || text[at] == '_');
}

// Whether `keyword` (upper case) stands as a whole word, followed by a
// name, where its byte `letter` (at `index` in it) stands at `at`.
bool keyword_with_name_at(std::string_view text, size_t at, std::string_view keyword,
                          size_t index) {
  if (at < index) return false;
  const size_t start = at - index;
  return keyword_at(text, start, keyword) && name_follows(text, start + keyword.size());
}

// Whether one of the bytes `upper` and its lower case, at `index` of
// `keyword`, stands in `text` where the keyword stands followed by a name.
// memchr finds the candidates, so that a text without the byte costs one
// fast pass over it.
bool finds_keyword(std::string_view text, std::string_view keyword, size_t index) {
  for (const char letter : {keyword[index], ascii_lower(keyword[index])}) {
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
      const void* hit = std::memchr(p, letter, static_cast<size_t>(end - p));
      if (hit == nullptr) break;
      const char* h = static_cast<const char*>(hit);
      if (keyword_with_name_at(text, static_cast<size_t>(h - text.data()), keyword, index)) {
        return true;
      }
      p = h + 1;
    }
  }
  return false;
}

}  // namespace

bool may_define_types(std::string_view text) {
  // The Y of TYPE is rare in lists.
  return finds_keyword(text, "TYPE", 1);
}

TypeSpec read_type_text(std::string_view declared) {
  TypeTable none;
  Reader r{start_lexer(declared), {}, &none, {}, {}};
  next(r);
  return read_type_spec(r);
}

void read_types(std::string_view text, std::string_view file, TypeTable& table) {
  Reader r{start_lexer(text), {}, &table, keep_file_name(table, file), {}};
  next(r);
  while (!at_end(r)) {
    if (is_word(r.token, "TYPE")) {
      next(r);
      read_type_block(r);
    } else if (is_word(r.token, "FUNCTION_BLOCK")) {
      next(r);
      read_function_block(r);
    } else if (is_word(r.token, "VAR_GLOBAL")) {
      next(r);
      read_global_section(r);
    } else {
      next(r);
    }
  }
}

}  // namespace gvl2db
