// The channel list (--list FILE): one entry per record the run wrote, in
// the order written, for the archiver, screen and alarm tools of the rest
// of the control system.
//
// A FILE ending in ".json" gets one JSON object:
//   {"tool": "gvl2db", "version": "...", "inputs": ["PATH", ...], "records": [
//     {"name": ..., "type": ..., "aliases": [...], "link": ..., "link_field": ...,
//      "variable": ..., "iec_type": ..., "access": "read" or "write", "egu": ..., "desc": ...,
//      "file": ..., "line": N, "column": N},
//     ...]}
// egu and desc null where the record has no such field; any other name gets
// CSV (RFC 4180: CRLF line ends, a field holding a comma, quote, CR or LF in
// double quotes with its quotes doubled) with a header row of the same
// members, the aliases joined by one blank and a null as an empty field.
// `link` is the link field's value as the IOC reads it (before the
// database's own quoting); `line` and `column` (a byte column, from 1) are
// those of the variable's name in its declaration.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbwriter/written_record.h"

namespace gvl2db {

struct ChannelList {
  std::string_view version;         // the program's version
  std::vector<std::string> inputs;  // every input as read, in order (a project's lists)
  std::span<const WrittenRecord> records;
};

// Whether `path` asks for the JSON form (it ends in ".json").
bool json_list_name(std::string_view path);

// The list in its JSON form, and in its CSV form.
std::string channel_list_json(const ChannelList& list);
std::string channel_list_csv(const ChannelList& list);

// Gives file, line and column to records[from...], all made from the input
// `text` named `file`, while their places still point into it.
void locate_records(std::vector<WrittenRecord>& records, size_t from, std::string_view text,
                    std::string_view file);

// false, after an "ERROR: " message, when the list's `path` is the
// database's (`database`, "-" for the standard output) or one of the inputs
// (`inputs`, as read): writing it would replace that file.
bool channel_list_apart(const char* path, const char* database,
                        const std::vector<std::string>& inputs);

// Writes the list to `path` in the form its name asks for, replaced whole or
// not at all as the database is. false when it cannot be written.
bool write_channel_list(const char* path, const ChannelList& list);

}  // namespace gvl2db
