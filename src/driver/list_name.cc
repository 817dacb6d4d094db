// The list name: GVL_Main.TcGVL and plc/GVL_Main.gvl give GVL_Main, unless
// the XML's GVL element names the list.
#include "driver/list_name.h"

#include "base/messages.h"
#include "driver/twincat_xml.h"
#include "driver/xml_items.h"

namespace gvl2db {
namespace {

// The Name of the first GVL element of a TwinCAT XML file, or empty.
std::string gvl_element_name(std::string_view text) {
  std::string name;
  if (!is_twincat_xml(text)) return name;
  size_t at = 0;
  for (XmlItem item; (item = next_xml_item(text, at)).kind != XmlItemKind::kEnd;) {
    if (item.kind == XmlItemKind::kStartTag && item.name == "GVL") {
      xml_attribute(item.attributes, "Name", name);
      break;
    }
  }
  return name;
}

}  // namespace

std::string list_name_of(const char* given, const char* path, std::string_view text) {
  if (given != nullptr) return given;
  std::string from_xml = gvl_element_name(text);
  if (!from_xml.empty() || path == nullptr) return from_xml;
  std::string_view name = path;
  if (name == "-") return {};
  if (const size_t slash = name.rfind('/'); slash != name.npos) name.remove_prefix(slash + 1);
  // A leading dot starts a hidden file's name, not an extension.
  if (const size_t dot = name.rfind('.'); dot != name.npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

bool opcua_list_name(const char* given, const char* path, std::string_view text,
                     std::string& name) {
  name = list_name_of(given, path, text);
  if (name.empty()) {
    report("ERROR: The OPC UA node ids of %s need a list name: give --opcua-list NAME. Aborting.\n",
           PathText{path});
    return false;
  }
  if (name.size() > kMaxListName) {
    report("ERROR: OPC UA list name %s of %s is longer than %d characters. Aborting.\n",
           std::string_view(name), PathText{path}, static_cast<int>(kMaxListName));
    return false;
  }
  return true;
}

}  // namespace gvl2db
