// The global variable list's name in the OPC UA node ids (LIST.VARIABLE):
// --opcua-list NAME; else, in a TwinCAT XML file (.TcGVL), the Name of its
// GVL element; else the input file's name without its folders and its
// extension.
#pragma once

#include <string>
#include <string_view>

namespace gvl2db {

// The longest list name the links take.
inline constexpr size_t kMaxListName = 100;

// The list name of the input at `path` ("-": the standard input, whose name
// gives none) holding `text`, or `given` when it is not null. Empty when
// there is none.
std::string list_name_of(const char* given, const char* path, std::string_view text);

// The same into `name`; false, after an "ERROR: " line, when there is none
// or it is longer than kMaxListName.
bool opcua_list_name(const char* given, const char* path, std::string_view text, std::string& name);

}  // namespace gvl2db
