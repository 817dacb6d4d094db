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
// `project_path`, with '\' read as '/'. Other items are left alone.
std::vector<std::string> listed_variable_lists(std::string_view project_text,
                                               std::string_view project_path);

}  // namespace gvl2db
