// The global variable list's name in the OPC UA node ids (LIST.VARIABLE):
// --opcua-list NAME, else the input file's name without its folders and its
// extension.
#pragma once

#include <string_view>

namespace gvl2db {

// The longest list name the links take.
inline constexpr size_t kMaxListName = 100;

// The list name of the input at `path` ("-": the standard input, which has
// none), or `given` when it is not null. Empty when there is none.
std::string_view opcua_list_name(const char* given, const char* path);

}  // namespace gvl2db
