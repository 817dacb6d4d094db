// Reading the kept text of a member's attribute comments.
#include "types/attribute_text.h"

#include "base/char_class.h"

namespace gvl2db {
namespace {

// Cuts the inside of an attribute comment into name and value pairs in one forward pass, each
// reader keeping an index that moves past what it has read. White space in names and values is
// removed or evened out by one shared helper, except in an unquoted value, which cannot hold a
// blank. Text that is cut short yields what can be read up to its end. The results own their
// strings, so they may outlive the text they came from.
bool space(char c) {
  return has_class(c, kSpace);
}

// The words of `text` joined by `glue`.
std::string joined(std::string_view text, std::string_view glue) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !space(text[i])) ++i;
    // Only trailing white space was left, so neither a word nor its glue is added.
    if (i == start) break;
    if (!out.empty()) out.append(glue);
    out.append(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

std::vector<AttributeText> read_opc_groups(std::string_view inside) {
  std::vector<AttributeText> groups;
  size_t at = 0;
  while ((at = inside.find('(', at)) != inside.npos) {
    const size_t close = inside.find(')', at);
    const std::string_view group =
        inside.substr(at + 1, close == inside.npos ? inside.npos : close - at - 1);
    // An unclosed group takes the rest of the text, and the next find from the end then stops the
    // loop.
    at = close == inside.npos ? inside.size() : close + 1;
    const size_t first = group.find(':');
    if (first == group.npos) continue;
    const size_t second = group.find(':', first + 1);
    // The text after the second colon is dropped: "(OPC:1:x)" gives the name "OPC" and the value
    // "1".
    if (second == group.npos) continue;
    groups.push_back({joined(group.substr(0, first), ""),
                      joined(group.substr(first + 1, second - first - 1), " ")});
  }
  return groups;
}

std::vector<AttributeText> read_record_pairs(std::string_view inside) {
  std::vector<AttributeText> pairs;
  size_t i = 0;
  for (;;) {
    while (i < inside.size() && space(inside[i])) ++i;
    const size_t colon = inside.find(':', i);
    if (i >= inside.size() || colon == inside.npos) break;
    // Everything up to the colon is the name, with its blanks removed: "NA ME:X" gives "NAME".
    AttributeText pair{joined(inside.substr(i, colon - i), ""), {}};
    i = colon + 1;
    if (i < inside.size() && inside[i] == '"') {
      const size_t end = inside.find('"', i + 1);
      pair.value =
          joined(inside.substr(i + 1, end == inside.npos ? inside.npos : end - i - 1), " ");
      i = end == inside.npos ? inside.size() : end + 1;
    } else {
      // The value has to follow the colon directly. A blank there gives an empty value, and the
      // word after it is read as part of the next name.
      const size_t start = i;
      while (i < inside.size() && !space(inside[i]) && inside[i] != '"' && inside[i] != '*') ++i;
      pair.value.assign(inside.substr(start, i - start));
    }
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

}  // namespace gvl2db
