// The block grammar, read line by line.
#include "output_checker.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace gvl2db {
namespace {

const char* const kRecordTypes[] = {"stringout",  "stringin",   "ao",      "ai",   "longout",
                                    "longin",     "bo",         "bi",      "mbbo", "mbbi",
                                    "mbboDirect", "mbbiDirect", "lso",     "lsi",  "int64out",
                                    "int64in",    "aao",        "waveform"};
const char* const kNeverWritten[] = {"SCAN", "INP",  "DOL",  "VAL",      "RVAL",
                                     "INIT", "NAME", "TYPE", "READONLY", "OPC"};

struct Reader {
  std::string_view text;
  size_t longest_desc = 28;
  size_t at = 0;
  int line = 1;
  std::string error;

  bool fail(const std::string& what) {
    if (error.empty()) error = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  bool literal(std::string_view s) {
    if (text.substr(at, s.size()) != s) return fail("expected \"" + std::string(s) + "\"");
    at += s.size();
    for (char c : s) line += c == '\n';
    return true;
  }
  bool peek(std::string_view s) const { return text.substr(at, s.size()) == s; }

  // A double-quoted text after its opening quote, up to the closing one.
  bool quoted(std::string& out) {
    for (;;) {
      if (at >= text.size()) return fail("unterminated quoted text");
      unsigned char c = static_cast<unsigned char>(text[at]);
      if (c == '"') {
        ++at;
        return true;
      }
      if (c < 0x20 || c == 0x7f) return fail("raw control byte in quoted text");
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        ++at;
        continue;
      }
      if (at + 1 >= text.size()) return fail("escape at end of text");
      char e = text[at + 1];
      if (e == '"' || e == '\\') {
        out.push_back(e);
        at += 2;
      } else if (e == 'x' && at + 3 < text.size() && hex(text[at + 2]) >= 0 &&
                 hex(text[at + 3]) >= 0) {
        int v = hex(text[at + 2]) * 16 + hex(text[at + 3]);
        if (v >= 0x20 && v != 0x7f && v != '"' && v != '\\') return fail("needless \\x escape");
        out.push_back(static_cast<char>(v));
        at += 4;
      } else {
        return fail("bad escape");
      }
    }
  }
  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // the writer uses lower-case digits only
  }
  // Characters up to `stop`, none of them a line end.
  bool until(char stop, std::string& out) {
    size_t end = text.find(stop, at);
    if (end == std::string_view::npos) return fail(std::string("missing '") + stop + "'");
    out.assign(text.substr(at, end - at));
    if (out.find('\n') != std::string::npos) return fail("line break inside a line");
    at = end + 1;
    return true;
  }
};

// "$(NAME" or "${NAME", NAME of letters, digits and '_', then "=default"
// or nothing, then the matching bracket: the loader expands it.
bool starts_macro(const std::string& name, size_t at) {
  if (name.compare(at, 2, "$(") != 0 && name.compare(at, 2, "${") != 0) return false;
  const char close = name[at + 1] == '(' ? ')' : '}';
  size_t i = at + 2;
  while (i < name.size() && (std::isalnum(static_cast<unsigned char>(name[i])) || name[i] == '_')) {
    ++i;
  }
  if (i == at + 2) return false;
  if (i < name.size() && name[i] == '=') i = name.find_first_of(")}", i);
  return i < name.size() && name[i] == close;
}

bool valid_channel_name(const std::string& name) {
  if (name.empty() || name.size() > 60) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (std::string_view(" \"'.\\").find(name[i]) != std::string_view::npos) return false;
    if (name[i] == '$' && !starts_macro(name, i)) return false;
  }
  return true;
}

bool valid_field_name(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

const std::set<std::string> kLoaderKeywords = {
    "include", "path",   "addpath", "menu",     "choice",     "recordtype",
    "field",   "device", "driver",  "link",     "breaktable", "record",
    "grecord", "alias",  "info",    "function", "variable",   "registrar"};

bool valid_tag_name(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' ||
           c == '.';
  });
}

bool read_record(Reader& r, ParsedRecord& rec) {
  if (!r.literal("record(") || !r.until(',', rec.type)) return false;
  if (std::find(std::begin(kRecordTypes), std::end(kRecordTypes), rec.type) ==
      std::end(kRecordTypes)) {
    return r.fail("record type " + rec.type + " is none of the eighteen");
  }
  if (!r.literal("\"") || !r.until('"', rec.name) || !r.literal(") {\n")) return false;
  if (!valid_channel_name(rec.name)) return r.fail("record name EPICS cannot create: " + rec.name);
  static const std::set<std::string> kInputTypes = {
      "stringin", "ai", "longin", "bi", "mbbi", "mbbiDirect", "lsi", "int64in", "waveform"};
  bool input_type = kInputTypes.count(rec.type) != 0;
  if (r.peek("\tfield(SCAN,\"I/O Intr\")\n\tfield(OUT,")) {
    rec.link_field = "OUT";  // an output that takes the values read back
    r.literal("\tfield(SCAN,\"I/O Intr\")\n\tfield(OUT,\"");
  } else if (r.peek("\tfield(SCAN,\"I/O Intr\")\n")) {
    rec.input = true;
    rec.link_field = "INP";
    r.literal("\tfield(SCAN,\"I/O Intr\")\n\tfield(INP,\"");
  } else if (r.peek("\tfield(SCAN,\"Passive\")\n\tfield(OUT,")) {
    rec.link_field = "OUT";
    r.literal("\tfield(SCAN,\"Passive\")\n\tfield(OUT,\"");
  } else {
    rec.link_field = "DOL";
    if (!r.literal("\tfield(SCAN,\"Passive\")\n\tfield(DOL,\"")) return false;
  }
  if (rec.input != input_type) return r.fail("scan and link do not fit record type " + rec.type);
  if (!r.literal("@") || !r.quoted(rec.link) || !r.literal(")\n")) return false;
  if (rec.link.find('.') == std::string::npos) return r.fail("link without server and item");
  std::set<std::string> seen;
  while (!r.peek("}\n") && !r.peek("\talias(") && !r.peek("\tinfo(")) {
    ParsedField f;
    if (!r.literal("\tfield(") || !r.until(',', f.name) || !r.literal("\"") || !r.quoted(f.value) ||
        !r.literal(")\n")) {
      return false;
    }
    if (!valid_field_name(f.name)) return r.fail("bad field name " + f.name);
    if (std::find(std::begin(kNeverWritten), std::end(kNeverWritten), f.name) !=
        std::end(kNeverWritten)) {
      return r.fail("field " + f.name + " must never be written");
    }
    if (!seen.insert(f.name).second) return r.fail("field " + f.name + " twice");
    if (f.value.size() > 100) return r.fail("value of " + f.name + " over 100 characters");
    if (f.name == "DESC" && f.value.size() > r.longest_desc) {
      return r.fail("DESC over " + std::to_string(r.longest_desc) + " characters");
    }
    // A run with record definitions judges EGU by its field, where the
    // record type has one (a record attribute comment may set it on one that
    // has none: that run warns of the field, whatever its length).
    static const std::set<std::string> kWithEgu = {"aao",      "ai",     "ao",      "int64in",
                                                   "int64out", "longin", "longout", "waveform"};
    const bool egu_judged = r.longest_desc != kDefinedDescLength || kWithEgu.count(rec.type) != 0;
    if (f.name == "EGU" && egu_judged && f.value.size() > 15) {
      return r.fail("EGU over 15 characters");
    }
    rec.fields.push_back(std::move(f));
    if (rec.fields.size() > 96) return r.fail("more than 96 field lines");
  }
  while (r.peek("\talias(")) {
    std::string alias;
    if (!r.literal("\talias(\"") || !r.until('"', alias) || !r.literal(")\n")) return false;
    if (!valid_channel_name(alias)) return r.fail("alias EPICS cannot create: " + alias);
    rec.aliases.push_back(alias);
    if (rec.aliases.size() > 100) return r.fail("more than 100 aliases");
  }
  std::set<std::string> tags;
  while (r.peek("\tinfo(")) {
    ParsedField f;
    if (!r.literal("\tinfo(")) return false;
    const bool quoted = r.peek("\"");
    const bool named =
        quoted ? r.literal("\"") && r.until('"', f.name) && r.literal(",") : r.until(',', f.name);
    if (!named || !r.literal("\"") || !r.quoted(f.value) || !r.literal(")\n")) return false;
    if (!valid_tag_name(f.name)) return r.fail("bad info tag name " + f.name);
    // The loader's keywords must be quoted, and only they are.
    if (quoted != (kLoaderKeywords.count(f.name) != 0)) {
      return r.fail("info tag name " + f.name + (quoted ? " quoted" : " unquoted"));
    }
    if (!tags.insert(f.name).second) return r.fail("info tag " + f.name + " twice");
    if (f.name.size() + f.value.size() > 100) return r.fail("info tag " + f.name + " too long");
    rec.info.push_back(std::move(f));
    if (rec.info.size() > 100) return r.fail("more than 100 info tags");
  }
  if (!r.literal("}\n")) return false;
  static const char* const kFirst[] = {"DTYP", "TSE", "PINI"};
  for (size_t i = 0; i < 3; ++i) {
    if (rec.fields.size() <= i || rec.fields[i].name != kFirst[i]) {
      return r.fail("block does not begin its fields with DTYP, TSE and PINI");
    }
  }
  const bool opcua = rec.fields[0].value == "OPCUA";
  if (rec.fields[0].value != "opc" && rec.fields[0].value != "opcRaw" && !opcua) {
    return r.fail("DTYP " + rec.fields[0].value);
  }
  if (opcua !=
      (rec.link.find(" ns=") != std::string::npos && rec.link.find(";s=") != std::string::npos)) {
    return r.fail("link " + rec.link + " does not fit DTYP " + rec.fields[0].value);
  }
  static const std::set<std::string> kOpcuaOnly = {"lso",     "lsi", "int64out",
                                                   "int64in", "aao", "waveform"};
  if (!opcua && kOpcuaOnly.count(rec.type) != 0) {
    return r.fail("record type " + rec.type + " without DTYP OPCUA");
  }
  if (opcua && rec.link_field == "DOL") return r.fail("OPC UA link in DOL");
  return true;
}

}  // namespace

DatabaseCheck check_database(std::string_view text, size_t longest_desc) {
  DatabaseCheck result;
  Reader r;
  r.text = text;
  r.longest_desc = longest_desc;
  std::map<std::string, std::string> type_of;
  while (r.at < text.size()) {
    ParsedRecord rec;
    if (!read_record(r, rec)) break;
    auto [it, fresh] = type_of.emplace(rec.name, rec.type);
    if (!fresh && it->second != rec.type) {
      r.fail("record " + rec.name + " defined as " + it->second + " and " + rec.type);
      break;
    }
    // An alias is a name of its own: no record or alias had it before.
    for (const std::string& alias : rec.aliases) {
      if (!type_of.emplace(alias, rec.type).second) r.fail("alias " + alias + " already a name");
    }
    if (!r.error.empty()) break;
    result.records.push_back(std::move(rec));
  }
  result.ok = r.error.empty();
  result.error = r.error;
  return result;
}

}  // namespace gvl2db
