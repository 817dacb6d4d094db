// Reading tags and CDATA sections from XML text.
#include "driver/xml_items.h"

#include "base/char_class.h"

namespace gvl2db {
namespace {

bool starts_with(std::string_view text, size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// Past the first `closing` at or after `from`, or the end of the text.
size_t past(std::string_view text, size_t from, std::string_view closing) {
  const size_t at = text.find(closing, from);
  return at == std::string_view::npos ? text.size() : at + closing.size();
}

bool is_name_end(char c) {
  return has_class(c, kXmlNameEnd);
}

void skip_white(std::string_view text, size_t& at) {
  while (at < text.size() && has_class(text[at], kDelimiter)) ++at;
}

void append_unescaped(std::string_view raw, std::string& out) {
  static constexpr struct {
    std::string_view entity;
    char c;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (size_t i = 0; i < raw.size();) {
    bool replaced = false;
    for (const auto& e : kEntities) {
      if (starts_with(raw, i, e.entity)) {
        out += e.c;
        i += e.entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += raw[i++];
  }
}

// A tag from its "<" at `lt`: name, attribute text, and its end past ">",
// quoted attribute values hiding a ">".
XmlItem read_tag(std::string_view text, size_t lt, size_t& at) {
  XmlItem item;
  size_t p = lt + 1;
  item.kind = XmlItemKind::kStartTag;
  if (p < text.size() && text[p] == '/') {
    item.kind = XmlItemKind::kEndTag;
    ++p;
  }
  const size_t name = p;
  while (p < text.size() && !is_name_end(text[p])) ++p;
  item.name = text.substr(name, p - name);
  const size_t attributes = p;
  while (p < text.size() && text[p] != '>') {
    if (text[p] == '"' || text[p] == '\'') {
      const size_t close = text.find(text[p], p + 1);
      p = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      ++p;
    }
  }
  size_t end = p;
  if (end > attributes && text[end - 1] == '/') {
    item.self_closing = true;
    --end;
  }
  item.attributes = text.substr(attributes, end - attributes);
  at = p < text.size() ? p + 1 : text.size();
  return item;
}

}  // namespace

XmlItem next_xml_item(std::string_view text, size_t& at) {
  while (at < text.size()) {
    const size_t lt = text.find('<', at);
    if (lt == std::string_view::npos) break;
    if (starts_with(text, lt, "<!--")) {
      at = past(text, lt + 4, "-->");
    } else if (starts_with(text, lt, "<![CDATA[")) {
      XmlItem item;
      item.kind = XmlItemKind::kCData;
      const size_t from = lt + 9;
      const size_t close = text.find("]]>", from);
      item.content =
          text.substr(from, (close == std::string_view::npos ? text.size() : close) - from);
      at = past(text, from, "]]>");
      return item;
    } else if (starts_with(text, lt, "<?")) {
      at = past(text, lt + 2, "?>");
    } else if (starts_with(text, lt, "<!")) {
      at = past(text, lt + 2, ">");
    } else {
      return read_tag(text, lt, at);
    }
  }
  at = text.size();
  return XmlItem{};
}

bool xml_attribute(std::string_view attributes, std::string_view name, std::string& value) {
  size_t p = 0;
  for (;;) {
    skip_white(attributes, p);
    if (p >= attributes.size()) return false;
    const size_t start = p;
    while (p < attributes.size() && !is_name_end(attributes[p])) ++p;
    const std::string_view found = attributes.substr(start, p - start);
    skip_white(attributes, p);
    if (p >= attributes.size() || attributes[p] != '=') {
      if (p == start) ++p;  // a stray byte: passed over
      continue;
    }
    ++p;
    skip_white(attributes, p);
    if (p >= attributes.size()) return false;
    const char quote = attributes[p];
    if (quote != '"' && quote != '\'') continue;
    const size_t close = attributes.find(quote, p + 1);
    const size_t end = close == std::string_view::npos ? attributes.size() : close;
    const std::string_view raw = attributes.substr(p + 1, end - p - 1);
    p = end + 1;
    if (found == name) {
      value.clear();
      append_unescaped(raw, value);
      return true;
    }
  }
}

}  // namespace gvl2db
