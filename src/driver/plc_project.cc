// Reading the global variable lists of a PLC project file.
#include "driver/plc_project.h"

#include "base/ascii.h"
#include "driver/xml_items.h"

namespace gvl2db {
namespace {

bool ends_in(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (ascii_lower(tail[i]) != ascii_lower(ending[i])) return false;
  }
  return true;
}

}  // namespace

bool is_plc_project(std::string_view path) {
  return ends_in(path, ".plcproj");
}

bool is_type_file(std::string_view path) {
  return ends_in(path, ".TcDUT") || ends_in(path, ".TcPOU");
}

bool is_data_type_file(std::string_view path) {
  return ends_in(path, ".TcDUT");
}

std::vector<std::string> listed_variable_lists(std::string_view project_text,
                                               std::string_view project_path) {
  return listed_project_files(project_text, project_path, false);
}

std::vector<std::string> listed_type_files(std::string_view project_text,
                                           std::string_view project_path) {
  return listed_project_files(project_text, project_path, true);
}

std::vector<std::string> listed_project_files(std::string_view project_text,
                                              std::string_view project_path, bool types) {
  const size_t slash = project_path.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : project_path.substr(0, slash + 1);
  std::vector<std::string> lists;
  std::string include;
  size_t at = 0;
  for (XmlItem item; (item = next_xml_item(project_text, at)).kind != XmlItemKind::kEnd;) {
    if (item.kind != XmlItemKind::kStartTag || item.name != "Compile" ||
        !xml_attribute(item.attributes, "Include", include) ||
        !(types ? is_type_file(include) : ends_in(include, ".TcGVL"))) {
      continue;
    }
    for (char& c : include) {
      if (c == '\\') c = '/';
    }
    lists.push_back(include.starts_with('/') ? include : std::string(folder) + include);
  }
  return lists;
}

}  // namespace gvl2db
