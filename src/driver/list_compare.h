// Comparing the channels of a build with those of an earlier one
// (--compare OLD): a channel name is an interface that screens, archivers,
// alarm trees and other IOCs use, and a PLC change that renames or drops
// one breaks them silently.
//
// The earlier build is its channel list in the JSON form (channel_list.h),
// read by a strict reader of that shape alone: every member there once,
// of its type, and nothing else. The channels of a list are its records'
// names and aliases.
//   - a channel of OLD that is no channel now:
//     "WARNING: EPICS channel NAME of the earlier build is gone."
//   - a record name of OLD that is a channel now, of a record of another type:
//     "WARNING: EPICS channel NAME changed its record type from OLD to NEW."
//   - the same with another link:
//     "WARNING: EPICS channel NAME changed its link from OLD to NEW."
//   - then "Compared with OLDFILE: N channels gone, M retyped, K relinked, J new."
//     (J: the channels now that OLD did not have).
// The warnings are of the kind "compare" (--no-warn=compare).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "dbwriter/written_record.h"

namespace gvl2db {

// A record of a channel list, as the comparison needs it.
struct ListedRecord {
  std::string name, type, link;
  std::vector<std::string> aliases;
};

// Reads `text` as a channel list. false, with what is wrong and the byte
// where it is found in `error` ("... at byte N"), when it is no such list.
bool read_channel_list(std::string_view text, std::vector<ListedRecord>& records,
                       std::string& error);

// Reads the file `path` as a channel list. false after an "ERROR: " message
// when it cannot be read or is no such list.
bool load_channel_list(const char* path, std::vector<ListedRecord>& records);

struct CompareCounts : ComparisonCounts {
  int failures() const { return gone + retyped; }  // what fails a --strict run
};

// Reports how `now` differs from `earlier` (the list read from `earlier_path`),
// ending with the "Compared with" line.
CompareCounts compare_channel_lists(const std::vector<ListedRecord>& earlier,
                                    const std::vector<ListedRecord>& now,
                                    std::string_view earlier_path);

// Compares the records a build wrote, as its list names them, with `earlier`.
CompareCounts compare_with_build(const std::vector<ListedRecord>& earlier,
                                 const std::vector<WrittenRecord>& written,
                                 std::string_view earlier_path);

// gvl2db --compare OLD NEW: compares two list files. Gives the exit status:
// 1 when either is no list (after its message), 2 when a channel is gone or
// retyped, else 0.
int compare_list_files(const char* earlier_path, const char* now_path);

}  // namespace gvl2db
