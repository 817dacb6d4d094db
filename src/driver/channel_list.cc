// The channel list's two forms, and its file.
#include "driver/channel_list.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/json_text.h"
#include "base/message_place.h"
#include "base/messages.h"
#include "driver/output_file.h"

namespace gvl2db {
namespace {

// The members of an entry, in the order of both forms.
constexpr int kMembers = 13;
constexpr std::string_view kMemberNames[kMembers] = {
    "name",   "type", "aliases", "link", "link_field", "variable", "iec_type",
    "access", "egu",  "desc",    "file", "line",       "column"};
constexpr int kAliases = 2, kLine = 11, kColumn = 12;

// The texts of an entry's members; a null one is none (JSON null).
struct EntryTexts {
  std::string variable, line, column;
  const std::string* texts[kMembers];
};

void append_number(std::string& out, long long n) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The member texts of `r`; the aliases' one is left to each form.
void entry_texts(const WrittenRecord& r, EntryTexts& e) {
  static const std::string kRead = "read", kWrite = "write";
  e.variable = variable_path(r);
  e.line.clear();
  e.column.clear();
  append_number(e.line, r.line);
  append_number(e.column, r.column);
  const std::string* texts[kMembers] = {&r.name,
                                        &r.type,
                                        nullptr,
                                        &r.link,
                                        &r.link_field,
                                        &e.variable,
                                        &r.iec_type,
                                        r.read ? &kRead : &kWrite,
                                        r.egu ? &*r.egu : nullptr,
                                        r.desc ? &*r.desc : nullptr,
                                        &r.file,
                                        &e.line,
                                        &e.column};
  std::copy(std::begin(texts), std::end(texts), e.texts);
}

// One CSV field: in double quotes, its quotes doubled, where it holds a
// comma, a quote, a CR or an LF.
void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == text.npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_csv_record(std::string& out, const WrittenRecord& r, EntryTexts& e) {
  entry_texts(r, e);
  std::string aliases;
  for (const std::string& alias : r.aliases) {
    if (!aliases.empty()) aliases += ' ';
    aliases += alias;
  }
  for (int i = 0; i < kMembers; ++i) {
    if (i > 0) out += ',';
    if (i == kAliases) {
      append_csv_field(out, aliases);
    } else if (e.texts[i] != nullptr) {
      append_csv_field(out, *e.texts[i]);
    }
  }
  out += "\r\n";
}

// [STRING, ...]
void append_json_strings(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    append_json_string(out, texts[i]);
  }
  out += ']';
}

void append_json_record(std::string& out, const WrittenRecord& r, EntryTexts& e) {
  entry_texts(r, e);
  out += "    {";
  for (int i = 0; i < kMembers; ++i) {
    if (i > 0) out += ", ";
    append_json_string(out, kMemberNames[i]);
    out += ": ";
    if (i == kAliases) {
      append_json_strings(out, r.aliases);
    } else if (i == kLine || i == kColumn) {
      out += *e.texts[i];
    } else if (e.texts[i] != nullptr) {
      append_json_string(out, *e.texts[i]);
    } else {
      out += "null";
    }
  }
  out += '}';
}

}  // namespace

bool json_list_name(std::string_view path) {
  return path.ends_with(".json");
}

std::string channel_list_json(const ChannelList& list) {
  std::string out = "{\"tool\": \"gvl2db\", \"version\": ";
  append_json_string(out, list.version);
  out += ", \"inputs\": ";
  append_json_strings(out, list.inputs);
  out += ", \"records\": [";
  EntryTexts e;
  for (size_t i = 0; i < list.records.size(); ++i) {
    out += i > 0 ? ",\n" : "\n";
    append_json_record(out, list.records[i], e);
  }
  out += list.records.empty() ? "]}\n" : "\n]}\n";
  return out;
}

std::string channel_list_csv(const ChannelList& list) {
  std::string out;
  for (std::string_view member : kMemberNames) {
    if (!out.empty()) out += ',';
    out += member;
  }
  out += "\r\n";
  EntryTexts e;
  for (const WrittenRecord& r : list.records) append_csv_record(out, r, e);
  return out;
}

void locate_records(std::vector<WrittenRecord>& records, size_t from, std::string_view text,
                    std::string_view file) {
  InputPlaces places;
  begin_places(places, text, file);
  for (size_t i = from; i < records.size(); ++i) {
    WrittenRecord& r = records[i];
    r.file = file;
    LineColumn at;
    if (r.place != nullptr && find_place(places, r.place, at)) {
      r.line = at.line;
      r.column = at.column;
    }
    r.place = nullptr;
  }
}

bool channel_list_apart(const char* path, const char* database,
                        const std::vector<std::string>& inputs) {
  if (std::strcmp(path, database) == 0 || same_file(path, database)) {
    report("ERROR: EPICS channel list %s and EPICS database file %s are the same file. Aborting.\n",
           PathText{path}, PathText{database});
    return false;
  }
  for (const std::string& input : inputs) {
    if (!same_file(input.c_str(), path)) continue;
    report(
        "ERROR: TwinCAT global variables file %s and EPICS channel list %s are the same file. "
        "Aborting.\n",
        PathText{input}, PathText{path});
    return false;
  }
  return true;
}

bool write_channel_list(const char* path, const ChannelList& list) {
  const std::string text = json_list_name(path) ? channel_list_json(list) : channel_list_csv(list);
  OutputFile target;
  std::FILE* stream = open_output_file(path, target);
  if (stream == nullptr) return false;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
    abandon_output_file(target);
    return false;
  }
  return commit_output_file(target) != 0;
}

}  // namespace gvl2db
