// How a message shows a text taken from an input or a definition file: a
// name or value can hold control bytes (escape sequences that would rewrite
// the user's terminal) and can be megabytes long.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gvl2db {

// The longest part of a name or value that a message shows.
inline constexpr size_t kMostShown = 200;

// Appends `text` with each control byte (below 0x20, and 0x7f) written as
// \x and two lower-case hex digits; a text longer than `most` bytes is cut
// to its first `most`, followed by "...".
void append_shown(std::string& out, std::string_view text, size_t most = kMostShown);

}  // namespace gvl2db
