// The .dbd grammar: tokens (words, quoted texts, punctuation, '%' lines),
// the statements, and the bodies of menus, record types and fields.
#include "epics/dbd_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "base/char_class.h"
#include "base/message_place.h"
#include "base/named_file.h"
#include "base/shown_text.h"
#include "base/standard_descriptors.h"

namespace gvl2db {

// Everything the views of definitions read at run time refer to. The inner
// vectors are complete before a view is taken of them, and keep their
// elements where they are when the outer ones grow.
struct DbdStore {
  std::vector<std::unique_ptr<std::string>> texts;  // every text read: the choices and devices
  std::deque<std::string> names;                    // the names, each with its zero byte
  std::vector<std::vector<std::string_view>> choices;
  std::vector<std::vector<uint32_t>> sorted;
  std::vector<std::vector<DbdField>> fields;
  std::vector<std::vector<std::string_view>> devices;  // one for each record type
  std::vector<DbdMenu> menus;
  std::vector<DbdRecordType> record_types;
  std::vector<uint32_t> type_order;
};

DbdDefinitions::DbdDefinitions() = default;
DbdDefinitions::DbdDefinitions(DbdDefinitions&&) noexcept = default;
DbdDefinitions& DbdDefinitions::operator=(DbdDefinitions&&) noexcept = default;
DbdDefinitions::~DbdDefinitions() = default;

namespace {

constexpr int kMaxIncludeDepth = 32;
constexpr size_t kMaxFileBytes = size_t{64} << 20;
// The included text read in all, each file counted once per body (or once
// at the top) it is read into.
constexpr size_t kMaxIncludedBytes = size_t{256} << 20;

struct Token {
  enum Kind { kEnd, kWord, kString, kPunct, kPercent } kind = kEnd;
  std::string_view text;  // a quoted text without its quotes
  size_t at = 0;          // its first byte (a quote of a quoted text) in the source's text
};

// One file (or the embedded text) being read.
struct Source {
  std::string_view text;
  std::string name;
  int depth = 0;
  size_t at = 0;
  bool line_start = true;  // only blanks since the last line feed
};

// Where the items of a body go.
enum class Scope { kTop, kMenu, kRecordType };
struct Target {
  std::vector<std::string_view>* choices = nullptr;  // of a menu
  std::vector<DbdField>* fields = nullptr;           // of a record type
  int body = 0;                                      // the body's number; 0 for the top
};

using FileId = std::pair<dev_t, ino_t>;

struct Reader {
  DbdDefinitions& definitions;
  std::string& error;
  DbdErrorPlace* error_place;
  DbdStore& store;
  std::map<FileId, const std::string*> texts;  // every file read, once
  std::set<std::pair<FileId, int>> included;   // each file into each body once
  int bodies = 0;
  size_t included_bytes = 0;
  std::unordered_map<std::string_view, int> menu_index;  // name: index into store.menus
  std::unordered_map<std::string_view, int> type_index;  // name: index into store.record_types
};

// A name as the definitions keep it: a copy followed by a zero byte.
std::string_view kept_name(Reader& r, std::string_view name) {
  return r.store.names.emplace_back(name);
}

// A file name as an error shows it: control bytes escaped, never cut.
std::string escaped(std::string_view text) {
  return shown_text(text, text.size());
}

// A token or name as an error shows it: its first 40 bytes, control bytes
// escaped.
std::string shown(std::string_view text) {
  return shown_text(text, 40);
}

// The error at byte `at` of the source's text: the text names the file and
// the line, the place adds the column.
bool fail(Reader& r, const Source& s, size_t at, const std::string& what) {
  InputPlaces places;
  begin_places(places, s.text, s.name);
  LineColumn found;
  find_place(places, s.text.data() + at, found);
  r.error = "ERROR: EPICS database definition file " + escaped(s.name) + " line " +
            std::to_string(found.line) + ": " + what + ".\n";
  if (r.error_place != nullptr) *r.error_place = {s.name, found.line, found.column};
  return false;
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

bool unexpected(Reader& r, const Source& s, const Token& t) {
  return fail(r, s, t.at, "unexpected " + describe(t));
}

bool next_token(Reader& r, Source& s, Token& t) {
  const std::string_view text = s.text;
  while (s.at < text.size()) {
    const char c = text[s.at];
    if (c == '\n') {
      s.line_start = true;
      ++s.at;
      continue;
    }
    if (has_class(c, kSpace)) {  // '\n' was taken above
      ++s.at;
      continue;
    }
    if (c == '#') {
      while (s.at < text.size() && text[s.at] != '\n') ++s.at;
      continue;
    }
    t.at = s.at;
    const size_t start = s.at;
    if (c == '%') {
      if (!s.line_start) return fail(r, s, start, "'%' not at the start of a line");
      while (s.at < text.size() && text[s.at] != '\n') ++s.at;
      t.kind = Token::kPercent;
      t.text = text.substr(start, s.at - start);
      return true;
    }
    s.line_start = false;
    if (c == '"') {
      size_t i = start + 1;
      while (i < text.size() && text[i] != '"' && text[i] != '\n') {
        i += text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n' ? 2 : 1;
      }
      if (i >= text.size() || text[i] != '"') return fail(r, s, start, "closing quote missing");
      t.kind = Token::kString;
      t.text = text.substr(start + 1, i - start - 1);
      s.at = i + 1;
      return true;
    }
    if (has_class(c, kDbdPunct)) {
      t.kind = Token::kPunct;
      t.text = text.substr(start, 1);
      ++s.at;
      return true;
    }
    if (!has_class(c, kDbdWord)) {
      return fail(r, s, start, "character '" + shown(text.substr(start, 1)) + "' not allowed");
    }
    while (s.at < text.size() && has_class(text[s.at], kDbdWord)) ++s.at;
    t.kind = Token::kWord;
    t.text = text.substr(start, s.at - start);
    return true;
  }
  t.kind = Token::kEnd;
  t.text = {};
  t.at = text.size();
  return true;
}

bool is_punct(const Token& t, char c) {
  return t.kind == Token::kPunct && t.text[0] == c;
}

bool expect_punct(Reader& r, Source& s, char c) {
  Token t;
  if (!next_token(r, s, t)) return false;
  return is_punct(t, c) ? true : unexpected(r, s, t);
}

// "(" value {"," value} ")": each value a word or a quoted text. `bracket`
// receives the place of the opening bracket.
bool read_values(Reader& r, Source& s, std::vector<std::string_view>& values, size_t& bracket) {
  values.clear();
  Token t;
  if (!next_token(r, s, t)) return false;
  if (!is_punct(t, '(')) return unexpected(r, s, t);
  bracket = t.at;
  for (;;) {
    if (!next_token(r, s, t)) return false;
    if (t.kind != Token::kWord && t.kind != Token::kString) return unexpected(r, s, t);
    values.push_back(t.text);
    if (!next_token(r, s, t)) return false;
    if (is_punct(t, ')')) return true;
    if (!is_punct(t, ',')) return unexpected(r, s, t);
  }
}

bool read_values(Reader& r, Source& s, const Token& keyword, std::vector<std::string_view>& values,
                 size_t least, size_t most) {
  size_t bracket = 0;
  if (!read_values(r, s, values, bracket)) return false;
  if (values.size() < least || values.size() > most) {
    std::string count = std::to_string(least);
    if (most != least) count += " or " + std::to_string(most);
    return fail(r, s, bracket, std::string(keyword.text) + " takes " + count + " values");
  }
  return true;
}

bool read_items(Reader& r, Source& s, Scope scope, Target target, bool in_braces);

// The text of the file at `path`, read from the disk the first time and
// kept; `id` receives its identity. nullptr when it cannot be read, and then
// `not_regular` tells an include that is no regular file (which is opened
// without blocking, and not read).
const std::string* file_text(Reader& r, const std::string& path, FileId& id, bool include,
                             bool& not_regular) {
  not_regular = false;
  std::FILE* f = nullptr;
  struct stat st;
  if (include) {
    const NamedFileResult opened = open_named_file(path.c_str(), f, st);
    not_regular = opened == NamedFileResult::kNotRegular;
    if (opened != NamedFileResult::kOk) return nullptr;
  } else {
    f = names_closed_standard_descriptor(path.c_str(), -1) ? nullptr
                                                           : std::fopen(path.c_str(), "rb");
    if (f == nullptr) return nullptr;
    if (fstat(fileno(f), &st) != 0) {
      std::fclose(f);
      return nullptr;
    }
  }
  id = FileId(st.st_dev, st.st_ino);
  if (auto kept = r.texts.find(id); kept != r.texts.end()) {
    std::fclose(f);
    return kept->second;
  }
  auto text = std::make_unique<std::string>();
  char chunk[64 * 1024];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text->size() <= kMaxFileBytes) {
    text->append(chunk, n);
  }
  const bool ok = !std::ferror(f) && text->size() <= kMaxFileBytes;
  std::fclose(f);
  if (!ok) return nullptr;
  r.definitions.files.push_back(path);
  r.texts[id] = text.get();
  return r.store.texts.emplace_back(std::move(text)).get();
}

// The items of a whole file, which must hold no zero byte.
bool read_source(Reader& r, Source& s, Scope scope, Target target) {
  if (size_t zero = s.text.find('\0'); zero != std::string_view::npos) {
    return fail(r, s, zero, "zero byte (byte " + std::to_string(zero) + ")");
  }
  return read_items(r, s, scope, target, false);
}

bool read_include(Reader& r, Source& s, Scope scope, Target target) {
  Token t;
  if (!next_token(r, s, t)) return false;
  if (t.kind != Token::kString) return unexpected(r, s, t);
  std::string path(t.text);
  if (path.empty() || path[0] != '/') {
    const size_t slash = s.name.rfind('/');
    if (slash != std::string::npos) path = s.name.substr(0, slash + 1) + path;
  }
  if (s.depth >= kMaxIncludeDepth) {
    return fail(r, s, t.at,
                "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep at " +
                    shown(path));
  }
  FileId id;
  bool not_regular = false;
  const std::string* text = file_text(r, path, id, true, not_regular);
  if (not_regular) {
    r.error = "ERROR: EPICS database definition file " + escaped(path) +
              " is not a regular file. Aborting.\n";
    return false;
  }
  if (text == nullptr) return fail(r, s, t.at, "cannot read include file " + shown(path));
  // Included again into the same body (or the top): passed over.
  if (!r.included.emplace(id, target.body).second) return true;
  r.included_bytes += text->size();
  if (r.included_bytes > kMaxIncludedBytes) {
    return fail(r, s, t.at,
                "includes hold more than " + std::to_string(kMaxIncludedBytes) +
                    " bytes in all at " + shown(path));
  }
  Source included{*text, path, s.depth + 1};
  return read_source(r, included, scope, target);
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
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || errno == ERANGE || v < 0 || v > 0x7fffffff) return false;
  size = static_cast<int>(v);
  return true;
}

// field(NAME, DBF_TYPE) { attribute(value) ... }
bool read_field(Reader& r, Source& s, const Token& keyword, std::vector<DbdField>& fields) {
  std::vector<std::string_view> values;
  if (!read_values(r, s, keyword, values, 2, 2)) return false;
  DbdField field;
  field.name = kept_name(r, values[0]);
  bool known = false;
  for (const auto& t : kDbfTypes) {
    if (t.name == values[1]) {
      field.type = t.type;
      known = true;
    }
  }
  if (!known) return fail(r, s, keyword.at, "unknown field type " + shown(values[1]));
  if (!expect_punct(r, s, '{')) return false;
  for (int count = 0;; ++count) {
    Token t;
    if (!next_token(r, s, t)) return false;
    if (is_punct(t, '}')) {
      if (count == 0) return fail(r, s, t.at, "field " + shown(field.name) + " has an empty body");
      break;
    }
    if (t.kind != Token::kWord) return unexpected(r, s, t);
    if (!read_values(r, s, t, values, 1, 1)) return false;
    if (t.text == "size" && !read_size(values[0], field.size)) {
      return fail(r, s, t.at, "size " + shown(values[0]) + " is not a non-negative integer");
    }
    if (t.text == "menu") {
      auto found = r.menu_index.find(values[0]);
      if (found == r.menu_index.end()) {
        return fail(r, s, t.at, "menu " + shown(values[0]) + " is not defined");
      }
      field.menu = found->second;
    }
  }
  fields.push_back(field);
  return true;
}

// menu(NAME) { ... } and recordtype(NAME) { ... }: the first definition of
// a name counts; a later one is read and dropped.
bool read_definition(Reader& r, Source& s, const Token& keyword, Scope scope) {
  std::vector<std::string_view> values;
  if (!read_values(r, s, keyword, values, 1, 1)) return false;
  if (!expect_punct(r, s, '{')) return false;
  const std::string_view name = values[0];
  DbdStore& store = r.store;
  if (scope == Scope::kMenu) {
    std::vector<std::string_view> choices;
    if (!read_items(r, s, scope, Target{&choices, nullptr, ++r.bodies}, true)) return false;
    if (r.menu_index.contains(name)) return true;
    const std::string_view kept = kept_name(r, name);
    r.menu_index.emplace(kept, static_cast<int>(store.menus.size()));
    const auto& c = store.choices.emplace_back(std::move(choices));
    store.menus.push_back(DbdMenu{kept, c, store.sorted.emplace_back(sorted_choices(c))});
    return true;
  }
  std::vector<DbdField> fields;
  if (!read_items(r, s, scope, Target{nullptr, &fields, ++r.bodies}, true)) return false;
  std::stable_sort(fields.begin(), fields.end(),
                   [](const DbdField& a, const DbdField& b) { return a.name < b.name; });
  auto same = [](const DbdField& a, const DbdField& b) { return a.name == b.name; };
  fields.erase(std::unique(fields.begin(), fields.end(), same), fields.end());
  if (r.type_index.contains(name)) return true;
  const std::string_view kept = kept_name(r, name);
  r.type_index.emplace(kept, static_cast<int>(store.record_types.size()));
  store.record_types.push_back(
      DbdRecordType{kept, store.fields.emplace_back(std::move(fields)), {}});
  store.devices.emplace_back();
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
    if (t.kind != Token::kWord && t.kind != Token::kString && !is_punct(t, ',')) {
      return unexpected(r, s, t);
    }
  }
}

// device(TYPE, LINK, DSET, "CHOICE"): a DTYP choice of a record type
// defined before it, as EPICS requires.
bool read_device(Reader& r, Source& s, const Token& keyword) {
  std::vector<std::string_view> values;
  if (!read_values(r, s, keyword, values, 4, 4)) return false;
  const auto& index = r.type_index;
  auto found = index.find(values[0]);
  if (found == index.end()) {
    return fail(r, s, keyword.at,
                "device " + shown(values[3]) + " is for record type " + shown(values[0]) +
                    ", which is not defined");
  }
  r.store.devices[static_cast<size_t>(found->second)].push_back(values[3]);
  r.definitions.any_device = true;
  return true;
}

bool read_statement(Reader& r, Source& s, const Token& t) {
  if (t.kind != Token::kWord) return unexpected(r, s, t);
  const std::string_view k = t.text;
  if (k == "menu") return read_definition(r, s, t, Scope::kMenu);
  if (k == "device") return read_device(r, s, t);
  if (k == "recordtype") return read_definition(r, s, t, Scope::kRecordType);
  if (k == "breaktable") return skip_breaktable(r, s, t);
  if (k == "path" || k == "addpath") {
    Token p;
    if (!next_token(r, s, p)) return false;
    return p.kind == Token::kString ? true : unexpected(r, s, p);
  }
  struct Arity {
    std::string_view keyword;
    size_t least, most;
  };
  static constexpr Arity kPassedOver[] = {{"driver", 1, 1},
                                          {"link", 2, 2},
                                          {"registrar", 1, 1},
                                          {"function", 1, 1},
                                          {"variable", 1, 2}};
  std::vector<std::string_view> values;
  for (const Arity& a : kPassedOver) {
    if (k != a.keyword) continue;
    return read_values(r, s, t, values, a.least, a.most);
  }
  return fail(r, s, t.at, "unknown statement " + describe(t));
}

// The items of a file (up to its end) or of a body (up to its '}').
bool read_items(Reader& r, Source& s, Scope scope, Target target, bool in_braces) {
  std::vector<std::string_view> values;
  for (int count = 0;; ++count) {
    Token t;
    if (!next_token(r, s, t)) return false;
    if (t.kind == Token::kEnd) return in_braces ? unexpected(r, s, t) : true;
    if (in_braces && is_punct(t, '}')) {
      return count > 0 ? true : fail(r, s, t.at, "empty body");
    }
    if (t.kind == Token::kWord && t.text == "include") {
      if (!read_include(r, s, scope, target)) return false;
      continue;
    }
    switch (scope) {
      case Scope::kTop:
        if (t.kind == Token::kPercent) {
          return fail(r, s, t.at, "'%' line outside a record type");
        }
        if (!read_statement(r, s, t)) return false;
        break;
      case Scope::kMenu:
        if (t.kind != Token::kWord || t.text != "choice") return unexpected(r, s, t);
        if (!read_values(r, s, t, values, 2, 2)) return false;
        target.choices->push_back(values[1]);
        break;
      case Scope::kRecordType:
        if (t.kind == Token::kPercent) break;
        if (t.kind != Token::kWord || t.text != "field") return unexpected(r, s, t);
        if (!read_field(r, s, t, *target.fields)) return false;
        break;
    }
  }
}

// The indexes 0 to count - 1 in the order of text_at(index).
template <typename TextAt>
std::vector<uint32_t> indexes_in_order(size_t count, const TextAt& text_at) {
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return text_at(a) < text_at(b); });
  return order;
}

// The views of the definitions over the store, with the device choices of
// each record type sorted and each once, for has_device_choice; gives `ok`.
bool finish(bool ok, Reader& r, std::unique_ptr<DbdStore> store) {
  for (size_t i = 0; i < store->record_types.size(); ++i) {
    std::vector<std::string_view>& devices = store->devices[i];
    std::sort(devices.begin(), devices.end());
    devices.erase(std::unique(devices.begin(), devices.end()), devices.end());
    store->record_types[i].devices = devices;
  }
  const auto& types = store->record_types;
  store->type_order = indexes_in_order(types.size(), [&](size_t i) { return types[i].name; });
  DbdDefinitions& d = r.definitions;
  d.menus = store->menus;
  d.record_types = store->record_types;
  d.type_order = store->type_order;
  d.store = std::move(store);
  return ok;
}

// Where `a` stands before `b` (below 0), at it (0) or after it, in the
// order of std::string_view: a loop over the bytes, which short names run
// through faster than a call of memcmp.
int compare_names(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i])
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The place of `name` among `count` different names in order, name_at(i)
// the i-th; `count` when it is not there.
template <typename NameAt>
size_t find_name(size_t count, const NameAt& name_at, std::string_view name) {
  size_t low = 0;
  size_t high = count;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int order = compare_names(name_at(middle), name);
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return count;
}

}  // namespace

bool read_dbd_text(std::string_view text, const char* name, DbdDefinitions& definitions,
                   std::string& error, DbdErrorPlace* place) {
  definitions = DbdDefinitions();
  auto store = std::make_unique<DbdStore>();
  Reader r{definitions, error, place, *store, {}, {}, 0, 0, {}, {}};
  Source s{*store->texts.emplace_back(std::make_unique<std::string>(text)), name, 0};
  return finish(read_source(r, s, Scope::kTop, Target{}), r, std::move(store));
}

bool read_dbd_file(const char* path, DbdDefinitions& definitions, std::string& error,
                   DbdErrorPlace* place) {
  definitions = DbdDefinitions();
  auto store = std::make_unique<DbdStore>();
  Reader r{definitions, error, place, *store, {}, {}, 0, 0, {}, {}};
  FileId id;
  bool not_regular = false;
  const std::string* text = file_text(r, path, id, false, not_regular);
  if (text == nullptr) {
    error = "ERROR: EPICS database definition file " + escaped(path) + " cannot be read.\n";
    return false;
  }
  r.included.emplace(id, 0);
  Source s{*text, path, 0};
  return finish(read_source(r, s, Scope::kTop, Target{}), r, std::move(store));
}

std::vector<uint32_t> sorted_choices(std::span<const std::string_view> choices) {
  return indexes_in_order(choices.size(), [&](size_t i) { return choices[i]; });
}

bool is_dbd_choice(const DbdMenu& menu, std::string_view text) {
  auto at = std::lower_bound(menu.sorted.begin(), menu.sorted.end(), text,
                             [&](uint32_t i, std::string_view t) { return menu.choices[i] < t; });
  return at != menu.sorted.end() && menu.choices[*at] == text;
}

const DbdRecordType* find_record_type(const DbdDefinitions& definitions, std::string_view name) {
  const auto& types = definitions.record_types;
  const auto& order = definitions.type_order;
  const size_t at = find_name(
      order.size(), [&](size_t i) { return types[order[i]].name; }, name);
  return at < order.size() ? &types[order[at]] : nullptr;
}

const DbdField* find_dbd_field(const DbdRecordType& type, std::string_view name) {
  const auto& fields = type.fields;
  const size_t at = find_name(
      fields.size(), [&](size_t i) { return fields[i].name; }, name);
  return at < fields.size() ? &fields[at] : nullptr;
}

bool has_device_choice(const DbdRecordType& type, std::string_view choice) {
  return std::binary_search(type.devices.begin(), type.devices.end(), choice);
}

const char* dbf_type_name(DbfType type) {
  for (const auto& t : kDbfTypes) {
    if (t.type == type) return t.name.data();
  }
  return "DBF_NOACCESS";
}

}  // namespace gvl2db
