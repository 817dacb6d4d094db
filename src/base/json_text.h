// Texts as JSON strings, for the messages of --diagnostics=json.
#pragma once

#include <string>
#include <string_view>

namespace gvl2db {

// Appends `text` as a JSON string, quotes included: '"', '\\' and the
// control bytes escaped as JSON requires, valid UTF-8 kept as it is, and
// every byte that is no part of valid UTF-8 written as \u00XX of that byte.
void append_json_string(std::string& out, std::string_view text);

}  // namespace gvl2db
