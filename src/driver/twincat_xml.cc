// Finding the declaration text of a TwinCAT PLC object file.
#include "driver/twincat_xml.h"

#include <cstring>

#include "base/byte_order_mark.h"
#include "base/char_class.h"
#include "driver/xml_items.h"

namespace gvl2db {
namespace {

// How XML holds "]]>" in CDATA: it ends one section and opens the next.
constexpr std::string_view kJoin = "]]><![CDATA[";

// The bytes [from, to) written at `write_to` as blanks, line feeds kept.
void blank(char* text, size_t from, size_t to, size_t& write_to) {
  for (size_t p = from; p < to; ++p) text[write_to++] = text[p] == '\n' ? '\n' : ' ';
}

// Both readings: every <Declaration> element, or (`unit_only`) those right
// inside the first <POU> element.
int keep_sections(char* text, size_t length, bool unit_only) {
  const std::string_view view(text, length);
  int sections = 0;
  bool in_declaration = false;
  int depth = 0;       // the elements open
  int unit_depth = 0;  // the depth inside the first POU element; 0 outside it
  bool unit_seen = false;
  size_t read_to = 0;   // every byte before it is blanked, kept or dropped
  size_t write_to = 0;  // where it went: read_to less the joins dropped
  size_t at = 0;
  for (XmlItem item; (item = next_xml_item(view, at)).kind != XmlItemKind::kEnd;) {
    if (item.kind == XmlItemKind::kStartTag && item.name == "Declaration") {
      in_declaration =
          !item.self_closing && (!unit_only || (unit_depth > 0 && depth == unit_depth));
    } else if (item.kind == XmlItemKind::kEndTag && item.name == "Declaration") {
      in_declaration = false;
    } else if (item.kind == XmlItemKind::kCData && in_declaration) {
      const size_t from = static_cast<size_t>(item.content.data() - text);
      // A section that follows the last one at once continues its text.
      const bool joined = view.substr(read_to, from - read_to) == kJoin;
      if (!joined) blank(text, read_to, from, write_to);
      std::memmove(text + write_to, item.content.data(), item.content.size());
      write_to += item.content.size();
      read_to = from + item.content.size();
      ++sections;
    }
    if (item.kind == XmlItemKind::kStartTag && !item.self_closing) {
      ++depth;
      if (item.name == "POU" && !unit_seen) {
        unit_seen = true;
        unit_depth = depth;
      }
    } else if (item.kind == XmlItemKind::kEndTag && depth > 0) {
      if (depth == unit_depth) unit_depth = 0;
      --depth;
    }
  }
  blank(text, read_to, length, write_to);
  // The bytes the joins dropped: blanks at the end, after the last section.
  std::memset(text + write_to, ' ', length - write_to);
  return sections;
}

}  // namespace

bool is_twincat_xml(std::string_view text) {
  size_t at = utf8_mark_length(text);
  while (at < text.size() && has_class(text[at], kDelimiter)) ++at;
  const std::string_view head = text.substr(at);
  return head.starts_with("<?xml") || head.starts_with("<TcPlcObject");
}

int keep_declaration_text(char* text, size_t length) {
  return keep_sections(text, length, false);
}

int keep_unit_declaration_text(char* text, size_t length) {
  return keep_sections(text, length, true);
}

int keep_twincat_declarations(char* text, size_t length) {
  return is_twincat_xml(std::string_view(text, length)) ? keep_declaration_text(text, length) : -1;
}

}  // namespace gvl2db
