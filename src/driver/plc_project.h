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
// `project_path`, with '\' read as '/' and character references decoded.
// Other items are left alone. false, with `error` a message line naming the
// project and the line, when the project holds a zero byte or a Compile
// item's Include holds a character reference that names no character.
bool listed_variable_lists(std::string_view project_text, std::string_view project_path,
                           std::vector<std::string>& lists, std::string& error);

// The .TcDUT and .TcPOU files the Compile items include, the same way: the
// files the project's types are read from.
bool listed_type_files(std::string_view project_text, std::string_view project_path,
                       std::vector<std::string>& files, std::string& error);

// The one reading of both: the type files when `types`, else the lists.
bool listed_project_files(std::string_view project_text, std::string_view project_path, bool types,
                          std::vector<std::string>& files, std::string& error);

}  // namespace gvl2db
