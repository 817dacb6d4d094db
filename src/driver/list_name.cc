// The list name from a path: GVL_Main.TcGVL and plc/GVL_Main.gvl give GVL_Main.
#include "driver/list_name.h"

namespace gvl2db {

std::string_view opcua_list_name(const char* given, const char* path) {
  if (given != nullptr) return given;
  if (path == nullptr) return {};
  std::string_view name = path;
  if (name == "-") return {};
  if (const size_t slash = name.rfind('/'); slash != name.npos) name.remove_prefix(slash + 1);
  // A leading dot starts a hidden file's name, not an extension.
  if (const size_t dot = name.rfind('.'); dot != name.npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace gvl2db
