// The pairs of a record attribute comment for the services of an IOC:
//   ALIAS:NAME           one more alias of the comment's record;
//   INFO:"NAME VALUE"    an info tag of the comment's record;
//   _DEFINFO:"NAME VALUE" (a setting) the info tag of every record prepared
//                        afterwards, unless its own INFO pair of that NAME
//                        overrides it; _DEFINFO:"NAME" removes it again.
// NAME of a tag is the value's first word (letters, digits, '_', ':', '-',
// '.'), VALUE the rest after the blanks that follow it. An alias is judged
// when its record is written (db_writer.h).
#pragma once

#include <string_view>

#include "scanner/record_state.h"
#include "scanner/scan_run.h"

namespace gvl2db {

enum class TagPair { kNone, kRecord, kSetting };

// Applies the pair name:value (the name starting at `place`) when its name
// is ALIAS, INFO or _DEFINFO, in any letter case: gives kRecord for the
// first two, kSetting for _DEFINFO, and kNone, doing nothing, for any other.
TagPair apply_alias_or_info_pair(RecordState& b, ScanRun& run, std::string_view name,
                                 std::string_view value, const char* place);

}  // namespace gvl2db
