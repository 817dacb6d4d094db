// The few parts of XML that TwinCAT's files need read: element tags (their
// name and attribute text) and CDATA sections. Comments, processing
// instructions, declarations and the text between tags are passed over.
// It checks nothing: a file that is not well formed is read as far as it
// goes, and every search that finds no end runs to the end of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gvl2db {

enum class XmlItemKind { kEnd, kStartTag, kEndTag, kCData };

struct XmlItem {
  XmlItemKind kind = XmlItemKind::kEnd;
  std::string_view name;        // a tag's element name
  std::string_view attributes;  // a start tag's text after its name, up to "/>" or ">"
  bool self_closing = false;    // a start tag that ends with "/>"
  std::string_view content;     // a CDATA section's text, after "<![CDATA[" up to "]]>"
};

// The next tag or CDATA section at or after `at` in `text` (kEnd when there
// is none); `at` moves past it.
XmlItem next_xml_item(std::string_view text, size_t& at);

// The value of attribute `name` in a start tag's attribute text, with the
// five predefined entities (&lt; &gt; &amp; &quot; &apos;) and the
// character references (&#47; &#x2F;, in UTF-8) replaced. false when the
// tag has no such attribute, and also, with `value` empty and
// `*bad_reference` the reference (from "&#" to its ';', or to the value's
// end), when a reference names no character that XML takes (&#0;, &#xD800;,
// &#x110000;) or is cut short.
bool xml_attribute(std::string_view attributes, std::string_view name, std::string& value,
                   std::string_view* bad_reference = nullptr);

}  // namespace gvl2db
