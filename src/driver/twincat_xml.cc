// Finding the declaration text of a TwinCAT PLC object file.
#include "driver/twincat_xml.h"

#include "base/byte_order_mark.h"
#include "base/char_class.h"
#include "driver/xml_items.h"

namespace gvl2db {
namespace {

void blank(char* from, char* to) {
  for (char* p = from; p < to; ++p) {
    if (*p != '\n') *p = ' ';
  }
}

}  // namespace

bool is_twincat_xml(std::string_view text) {
  size_t at = utf8_mark_length(text);
  while (at < text.size() && has_class(text[at], kDelimiter)) ++at;
  const std::string_view head = text.substr(at);
  return head.starts_with("<?xml") || head.starts_with("<TcPlcObject");
}

int keep_declaration_text(char* text, size_t length) {
  const std::string_view view(text, length);
  int sections = 0;
  bool in_declaration = false;
  size_t kept_to = 0;  // every byte before it is blanked or kept
  size_t at = 0;
  for (XmlItem item; (item = next_xml_item(view, at)).kind != XmlItemKind::kEnd;) {
    if (item.kind == XmlItemKind::kStartTag && item.name == "Declaration") {
      in_declaration = !item.self_closing;
    } else if (item.kind == XmlItemKind::kEndTag && item.name == "Declaration") {
      in_declaration = false;
    } else if (item.kind == XmlItemKind::kCData && in_declaration) {
      const size_t from = static_cast<size_t>(item.content.data() - text);
      blank(text + kept_to, text + from);
      kept_to = from + item.content.size();
      ++sections;
    }
  }
  blank(text + kept_to, text + length);
  return sections;
}

int keep_twincat_declarations(char* text, size_t length) {
  return is_twincat_xml(std::string_view(text, length)) ? keep_declaration_text(text, length) : -1;
}

}  // namespace gvl2db
