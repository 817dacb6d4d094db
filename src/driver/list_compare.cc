// The strict reader of the channel list's JSON form, and the comparison.
#include "driver/list_compare.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "base/messages.h"
#include "driver/channel_list.h"

namespace gvl2db {
namespace {

// A list larger than this is no list this program wrote.
constexpr size_t kMaxListBytes = size_t{1} << 30;

// Parses a channel list strictly and reports how two lists differ. One cursor runs through the
// text: the small readers advance it, read_object and read_array build on them, and read_list puts
// these together into records. A reader that returns false has left its reason in the shared
// error, and its callers pass the false straight up. The comparison looks channels up in maps that
// point into the record vectors, reports what is gone or changed, and counts what was added. A
// list from a file and the records of a build go through the same parser.
struct Reader {
  std::string_view text;
  size_t at = 0;
  std::string error;  // the first fault found
};

bool fail(Reader& r, std::string_view what) {
  // Only the first fault is kept, with the cursor's position at that moment, so a caller that
  // wants another place reported moves the cursor before it calls this. The constant false lets
  // callers write "return fail(...)".
  if (r.error.empty()) {
    r.error = std::string(what) + " at byte " + std::to_string(r.at);
  }
  return false;
}

void skip_space(Reader& r) {
  while (r.at < r.text.size() && (r.text[r.at] == ' ' || r.text[r.at] == '\t' ||
                                  r.text[r.at] == '\n' || r.text[r.at] == '\r')) {
    ++r.at;
  }
}

// Takes `c` after white space; false (without a message) when it is not there.
bool take(Reader& r, char c) {
  skip_space(r);
  if (r.at < r.text.size() && r.text[r.at] == c) {
    ++r.at;
    return true;
  }
  return false;
}

bool expect(Reader& r, char c) {
  if (take(r, c)) return true;
  // For ':' this spells "':' expected".
  const char what[] = {'\'', c, '\'', ' ', 'e', 'x', 'p', 'e', 'c', 't', 'e', 'd', '\0'};
  return fail(r, what);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hexadecimal digits after "\u".
bool read_hex4(Reader& r, unsigned& unit) {
  unit = 0;
  for (int i = 0; i < 4; ++i) {
    // The end of the text counts as a bad digit. The digits 00e9 build up as 0, 0, 14, 233.
    const int v = r.at < r.text.size() ? hex_value(r.text[r.at]) : -1;
    if (v < 0) return fail(r, "\\u without four hexadecimal digits");
    unit = unit * 16 + static_cast<unsigned>(v);
    ++r.at;
  }
  return true;
}

// Writes a code point as one to four UTF-8 bytes. For example, 0xe9 takes the second branch: 0xc0
// | 3 gives 0xc3, and 0x80 | 0x29 gives 0xa9. Surrogates must be dealt with before the call, as
// read_escape does, because nothing here refuses them.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// The escape after a backslash.
bool read_escape(Reader& r, std::string& out) {
  if (r.at >= r.text.size()) return fail(r, "string not closed");
  const char c = r.text[r.at++];
  // The two strings pair up by index and must stay in step: 'n' is at 5 in the first, and the line
  // feed is at 5 in the second.
  static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
  if (const size_t i = kFrom.find(c); i != kFrom.npos) {
    out += kTo[i];
    return true;
  }
  if (c != 'u') {
    // Steps back so that the message gives the position of the unknown letter itself.
    --r.at;
    return fail(r, "unknown escape");
  }
  unsigned unit;
  if (!read_hex4(r, unit)) return false;
  if (unit >= 0xdc00 && unit <= 0xdfff) return fail(r, "lone low surrogate");
  if (unit >= 0xd800 && unit <= 0xdbff) {
    unsigned low;
    if (r.text.substr(r.at, 2) != "\\u") return fail(r, "high surrogate without its low one");
    r.at += 2;
    if (!read_hex4(r, low)) return false;
    if (low < 0xdc00 || low > 0xdfff) return fail(r, "high surrogate without its low one");
    unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
  }
  append_utf8(out, unit);
  return true;
}

bool read_string(Reader& r, std::string& out) {
  out.clear();
  if (!expect(r, '"')) return false;
  for (;;) {
    if (r.at >= r.text.size()) return fail(r, "string not closed");
    const char c = r.text[r.at];
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be refused as control bytes.
    if (static_cast<unsigned char>(c) < 0x20) return fail(r, "control byte in a string");
    ++r.at;
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
    } else if (!read_escape(r, out)) {
      return false;
    }
  }
}

// A string, or null (`present` false).
bool read_string_or_null(Reader& r, std::string& out, bool& present) {
  skip_space(r);
  // On null, `out` keeps what it held before; only `present` tells the two results apart.
  if (r.text.substr(r.at, 4) == "null") {
    r.at += 4;
    present = false;
    return true;
  }
  present = true;
  return read_string(r, out);
}

// A line or column: decimal digits, no leading zero, at most 18 of them.
bool read_count(Reader& r) {
  skip_space(r);
  const size_t start = r.at;
  while (r.at < r.text.size() && r.text[r.at] >= '0' && r.text[r.at] <= '9') ++r.at;
  const size_t n = r.at - start;
  // Eighteen digits always fit a signed 64-bit number. The value itself is not kept, only its form
  // is checked. "0" passes and "07" does not.
  if (n == 0 || n > 18 || (n > 1 && r.text[start] == '0')) {
    r.at = start;
    return fail(r, "count expected");
  }
  return true;
}

// [ ELEMENT, ... ], each element appended to `out` and read by `element`.
template <typename T, typename Element>
bool read_array(Reader& r, std::vector<T>& out, Element element) {
  out.clear();
  if (!expect(r, '[')) return false;
  // An empty array is accepted only here. After a comma the loop demands another element, so a
  // trailing comma is a fault.
  if (take(r, ']')) return true;
  do {
    out.emplace_back();
    if (!element(r, out.back())) return false;
  } while (take(r, ','));
  return expect(r, ']');
}

// [ STRING, ... ]
bool read_strings(Reader& r, std::vector<std::string>& out) {
  return read_array(r, out, read_string);
}

// An object whose members are exactly `names`, each once, in any order:
// `member` reads the value of the i-th name.
template <size_t N, typename Member>
bool read_object(Reader& r, const std::string_view (&names)[N], Member member) {
  if (!expect(r, '{')) return false;
  bool seen[N] = {};
  std::string name;
  if (!take(r, '}')) {
    do {
      skip_space(r);
      // Taken after the white space, so that an unknown or repeated name is reported at its
      // opening quote and not after its closing one.
      const size_t name_at = r.at;
      if (!read_string(r, name)) return false;
      size_t i = 0;
      while (i < N && names[i] != name) ++i;
      if (i == N || seen[i]) {
        r.at = name_at;
        return fail(
            r, i == N ? "unknown member \"" + name + "\"" : "member \"" + name + "\" given twice");
      }
      seen[i] = true;
      if (!expect(r, ':') || !member(i)) return false;
    } while (take(r, ','));
    if (!expect(r, '}')) return false;
  }
  // Reached for an empty object too, which then fails on its first name.
  for (size_t i = 0; i < N; ++i) {
    if (!seen[i]) return fail(r, "member \"" + std::string(names[i]) + "\" missing");
  }
  return true;
}

// Reads one record but keeps only its name, type, aliases and link, which the comparison needs.
// The other members must be present and well formed, and their values are then dropped.
bool read_record(Reader& r, ListedRecord& record) {
  static constexpr std::string_view kNames[] = {
      "name",   "type", "aliases", "link", "link_field", "variable", "iec_type",
      "access", "egu",  "desc",    "file", "line",       "column"};
  std::string text;
  bool present;
  return read_object(r, kNames, [&](size_t i) {
    // The case numbers are positions in kNames, so a change to the order of the names must be made
    // here as well.
    switch (i) {
      case 0:
        return read_string(r, record.name);
      case 1:
        return read_string(r, record.type);
      case 2:
        return read_strings(r, record.aliases);
      case 3:
        return read_string(r, record.link);
      case 7: {
        skip_space(r);
        const size_t at = r.at;
        if (!read_string(r, text)) return false;
        if (text == "read" || text == "write") return true;
        // The cursor goes back to the value's opening quote, so that the message points at the
        // value.
        r.at = at;
        return fail(r, "access neither \"read\" nor \"write\"");
      }
      case 8:
      case 9:
        return read_string_or_null(r, text, present);
      case 11:
      case 12:
        return read_count(r);
      default:
        return read_string(r, text);
    }
  });
}

bool read_list(Reader& r, std::vector<ListedRecord>& records) {
  static constexpr std::string_view kNames[] = {"tool", "version", "inputs", "records"};
  std::string text;
  std::vector<std::string> inputs;
  return read_object(r, kNames, [&](size_t i) {
    switch (i) {
      case 0: {
        skip_space(r);
        const size_t at = r.at;
        if (!read_string(r, text)) return false;
        if (text == "gvl2db") return true;
        r.at = at;
        return fail(r, "tool not \"gvl2db\"");
      }
      case 1:
        return read_string(r, text);
      case 2:
        return read_strings(r, inputs);
      // Index 3, the records; read_array empties the vector before it fills it.
      default:
        return read_array(r, records, read_record);
    }
  });
}

// The channel names of a list (names and aliases), each with its record.
std::map<std::string_view, const ListedRecord*> channels_of(
    const std::vector<ListedRecord>& records) {
  // The keys are views into the records' own strings and the values point at the records, so the
  // vector must outlive the map and stay unchanged meanwhile. emplace keeps the first entry for a
  // name, so a channel listed twice belongs to the record that came first.
  std::map<std::string_view, const ListedRecord*> channels;
  for (const ListedRecord& record : records) {
    channels.emplace(record.name, &record);
    for (const std::string& alias : record.aliases) channels.emplace(alias, &record);
  }
  return channels;
}

}  // namespace

bool read_channel_list(std::string_view text, std::vector<ListedRecord>& records,
                       std::string& error) {
  Reader r{.text = text, .at = 0, .error = {}};
  bool ok = read_list(r, records);
  skip_space(r);
  // Only white space may follow the closing brace.
  if (ok && r.at != text.size()) ok = fail(r, "text after the list");
  if (!ok) error = r.error;
  return ok;
}

bool load_channel_list(const char* path, std::vector<ListedRecord>& records) {
  std::FILE* f = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "r");
  std::string text;
  bool read = f != nullptr;
  if (read) {
    char block[64 * 1024];
    size_t n;
    // Stops once the text has passed the cap, at most one block beyond it, so an endless input
    // cannot fill memory. The size check below then refuses it.
    while (text.size() <= kMaxListBytes && (n = std::fread(block, 1, sizeof block, f)) > 0) {
      text.append(block, n);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, and
    // must be asked before the file is closed.
    read = !std::ferror(f);
    if (f != stdin) std::fclose(f);
  }
  if (!read) {
    report("ERROR: EPICS channel list %s cannot be read. Aborting.\n", PathText{path});
    return false;
  }
  std::string error;
  if (text.size() > kMaxListBytes) {
    error = "larger than " + std::to_string(kMaxListBytes) + " bytes";
  } else if (read_channel_list(text, records, error)) {
    return true;
  }
  report("ERROR: %s is no EPICS channel list of gvl2db (%s). Aborting.\n", PathText{path},
         RawText{error});
  return false;
}

CompareCounts compare_channel_lists(const std::vector<ListedRecord>& earlier,
                                    const std::vector<ListedRecord>& now,
                                    std::string_view earlier_path) {
  const auto earlier_channels = channels_of(earlier);
  const auto channels = channels_of(now);
  CompareCounts counts;
  // Reports and counts a channel missing from the new list, and returns true for it so that the
  // caller skips the comparison of type and link.
  const auto gone = [&](std::string_view name) {
    if (channels.contains(name)) return false;
    report_at({.kind = WarningKind::kCompare},
              check_warning("WARNING: EPICS channel %s of the earlier build is gone.\n"), name);
    ++counts.gone;
    return true;
  };
  for (const ListedRecord& old : earlier) {
    // A name is handled only by the record that owns it in the map, so a duplicate is not reported
    // twice. The `at` calls cannot miss: each earlier name is in its map, and gone() has just
    // found this one in the new map.
    if (earlier_channels.at(old.name) == &old && !gone(old.name)) {
      // The new list may hold the old name as an alias; the record behind that alias is then the
      // one compared.
      const ListedRecord& record = *channels.at(old.name);
      if (record.type != old.type) {
        report_at(
            {.kind = WarningKind::kCompare},
            check_warning("WARNING: EPICS channel %s changed its record type from %s to %s.\n"),
            std::string_view(old.name), std::string_view(old.type), std::string_view(record.type));
        ++counts.retyped;
      }
      // A link is shown whole (as a path is): its end tells two apart.
      if (record.link != old.link) {
        report_at({.kind = WarningKind::kCompare},
                  "WARNING: EPICS channel %s changed its link from %s to %s.\n",
                  std::string_view(old.name), PathText{old.link}, PathText{record.link});
        ++counts.relinked;
      }
    }
    for (const std::string& alias : old.aliases) {
      if (earlier_channels.at(alias) == &old) gone(alias);
    }
  }
  // The map holds each name once, aliases included, so a new record with two new aliases adds
  // three.
  for (const auto& [name, record] : channels) {
    if (!earlier_channels.contains(name)) ++counts.added;
  }
  report_comparison(earlier_path, counts);
  return counts;
}

CompareCounts compare_with_build(const std::vector<ListedRecord>& earlier,
                                 const std::vector<WrittenRecord>& written,
                                 std::string_view earlier_path) {
  // The build's records as its list would name them, read back as an
  // earlier list is: both sides of the comparison take the one road.
  std::vector<ListedRecord> now;
  std::string error;
  // Version and inputs are left empty because the comparison uses the records alone.
  read_channel_list(channel_list_json({.version = {}, .inputs = {}, .records = written}), now,
                    error);
  return compare_channel_lists(earlier, now, earlier_path);
}

int compare_list_files(const char* earlier_path, const char* now_path) {
  std::vector<ListedRecord> earlier, now;
  // Exit status 1 means a list could not be loaded, and the second is not tried when the first
  // fails. Otherwise failures() decides between 2 and 0.
  if (!load_channel_list(earlier_path, earlier) || !load_channel_list(now_path, now)) return 1;
  return compare_channel_lists(earlier, now, earlier_path).failures() > 0 ? 2 : 0;
}

}  // namespace gvl2db
