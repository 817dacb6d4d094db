// TwinCAT 3 PLC project files (.plcproj): the MSBuild XML that lists the
// files of a PLC project. gvl2db takes from it the global variable lists,
// the <Compile Include="..."> items that name a .TcGVL file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gvl2db {

// Whether `path` names a PLC project: it ends in ".plcproj" (in any letter
// case, as Windows names it).
bool is_plc_project(std::string_view path);

// The .TcGVL files (any letter case in ".TcGVL") that the Compile items of
// `project_text` include, in their order, as paths from the folder of
// `project_path`, with '\' read as '/' and character references decoded.
// Other items are left alone. false, with `error` a message line naming the
// project and the line, when the project holds a zero byte or a Compile
// item's Include holds a character reference that names no character.
bool listed_variable_lists(std::string_view project_text, std::string_view project_path,
                           std::vector<std::string>& lists, std::string& error);

}  // namespace gvl2db
