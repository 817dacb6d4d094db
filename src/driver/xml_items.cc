// Reading tags and CDATA sections from XML text.
#include "driver/xml_items.h"

#include <cstdint>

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
  return has_class(c, kDelimiter) || c == '/' || c == '>' || c == '=';
}

void skip_white(std::string_view text, size_t& at) {
  while (at < text.size() && has_class(text[at], kDelimiter)) ++at;
}

// Whether XML's Char production takes `c`: a character that may stand in a
// document.
bool is_xml_char(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void append_utf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
  for (int i = tail - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}

// The character reference "&#N;" or "&#xH;" at the start of `raw`: its
// length, and its character in `c`; 0 when it is no reference to a
// character XML takes (no digits, no ';', or a number that names none).
size_t character_reference(std::string_view raw, uint32_t& c) {
  const bool hex = raw.size() > 2 && raw[2] == 'x';
  size_t i = hex ? 3 : 2;
  const size_t digits = i;
  c = 0;
  for (; i < raw.size(); ++i) {
    const char d = raw[i];
    int v = -1;
    if (d >= '0' && d <= '9') v = d - '0';
    if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
    if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
    if (v < 0) break;
    // Past the last character, the number stays past it.
    c = c > 0x10FFFF ? c : c * (hex ? 16 : 10) + static_cast<uint32_t>(v);
  }
  if (i == digits || i >= raw.size() || raw[i] != ';' || !is_xml_char(c)) return 0;
  return i + 1;
}

// `raw` with the five predefined entities and the character references
// replaced; false, with `bad` the reference, at a reference that names no
// character.
bool append_unescaped(std::string_view raw, std::string& out, std::string_view& bad) {
  static constexpr struct {
    std::string_view entity;
    char c;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (size_t i = 0; i < raw.size();) {
    if (starts_with(raw, i, "&#")) {
      uint32_t c = 0;
      const size_t n = character_reference(raw.substr(i), c);
      if (n == 0) {
        const size_t semicolon = raw.find(';', i);
        bad = raw.substr(i, semicolon == std::string_view::npos ? raw.size() - i
                                                                : semicolon + 1 - i);
        return false;
      }
      append_utf8(c, out);
      i += n;
      continue;
    }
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
  return true;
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

bool xml_attribute(std::string_view attributes, std::string_view name, std::string& value,
                   std::string_view* bad_reference) {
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
      std::string_view bad;
      if (append_unescaped(raw, value, bad)) return true;
      value.clear();
      if (bad_reference != nullptr) *bad_reference = bad;
      return false;
    }
  }
}

}  // namespace gvl2db
