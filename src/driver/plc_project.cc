// Reading the global variable lists of a PLC project file.
#include "driver/plc_project.h"

#include "base/ascii.h"
#include "base/shown_text.h"
#include "driver/xml_items.h"
#include "driver/zero_byte.h"

namespace gvl2db {
namespace {

// Folds ASCII case on both sides, so "Main.TCGVL" ends in ".TcGVL".
bool ends_in(std::string_view text, std::string_view ending) {
  // Without this check the subtraction below would wrap around for a text shorter than the ending.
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

// On a bad reference, `lists` still holds the items found before it.
bool listed_variable_lists(std::string_view project_text, std::string_view project_path,
                           std::vector<std::string>& lists, std::string& error) {
  lists.clear();
  const auto fail = [&](long long offset, const std::string& what) {
    error = "ERROR: PLC project " + shown_text(project_path, project_path.size()) + " line " +
            std::to_string(line_at(project_text.data(), offset)) + ": " + what + ". Aborting.\n";
    return false;
  };
  // A zero byte would end the path that a file name is opened by.
  if (ZeroByte zero = find_zero_byte(project_text.data(), project_text.size()); zero.found) {
    return fail(zero.offset, "zero byte (byte " + std::to_string(zero.offset) + ")");
  }
  const size_t slash = project_path.rfind('/');
  // The slash stays on the folder; a project path without one gives an empty folder, leaving its
  // items relative to the working directory.
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : project_path.substr(0, slash + 1);
  std::string include;
  std::string_view bad;
  size_t at = 0;
  for (XmlItem item; (item = next_xml_item(project_text, at)).kind != XmlItemKind::kEnd;) {
    if (item.kind != XmlItemKind::kStartTag || item.name != "Compile") continue;
    if (!xml_attribute(item.attributes, "Include", include, &bad)) {
      // An empty `bad` means the item simply has no Include; otherwise it points into
      // `project_text`, which makes the subtraction below an offset.
      if (bad.empty()) continue;
      return fail(bad.data() - project_text.data(),
                  "character reference " + shown_text(bad, 40) + " names no character");
    }
    if (!ends_in(include, ".TcGVL")) continue;
    // Runs on the decoded value, so a backslash written as a character reference is turned too.
    for (char& c : include) {
      if (c == '\\') c = '/';
    }
    // With project "plc/Main.plcproj", "GVLs\IO.TcGVL" becomes "plc/GVLs/IO.TcGVL".
    lists.push_back(include.starts_with('/') ? include : std::string(folder) + include);
  }
  return true;
}

}  // namespace gvl2db
