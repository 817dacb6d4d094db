// TwinCAT 3 PLC project files (.plcproj): the MSBuild XML that lists the
// files of a PLC project. gvl2db takes from it the global variable lists,
// the <Compile Include="..."> items that name a .TcGVL file, and the files
// its types are read from, those that name a .TcDUT or .TcPOU file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gvl2db {

// Whether `path` names a PLC project: it ends in ".plcproj" (in any letter
// case, as Windows names it).
bool is_plc_project(std::string_view path);

// Whether `path` names a file of data types (.TcDUT) or of program units
// (.TcPOU), any letter case; and a file of data types alone.
bool is_type_file(std::string_view path);
bool is_data_type_file(std::string_view path);

// The .TcGVL files (any letter case in ".TcGVL") that the Compile items of
// `project_text` include, in their order, as paths from the folder of
// `project_path`, with '\' read as '/'. Other items are left alone.
std::vector<std::string> listed_variable_lists(std::string_view project_text,
                                               std::string_view project_path);

// The .TcDUT and .TcPOU files the Compile items include, the same way: the
// files the project's types are read from.
std::vector<std::string> listed_type_files(std::string_view project_text,
                                           std::string_view project_path);

// The one reading of both: the type files when `types`, else the lists.
std::vector<std::string> listed_project_files(std::string_view project_text,
                                              std::string_view project_path, bool types);

}  // namespace gvl2db
