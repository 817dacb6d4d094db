// TwinCAT 3's own files: the declaration text of a PLC object file (the
// rest blanked, line feeds kept), and the global variable lists of a PLC
// project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/plc_project.h"
#include "driver/twincat_xml.h"
#include "driver/xml_items.h"

namespace gvl2db {
namespace {

// Checks three text-to-result steps on strings held in memory: recognising an object file and
// blanking all but its declarations, decoding one attribute value, and gathering the lists a
// project names. The blanking is compared over the whole buffer, so a wrong length or a shifted
// byte fails as surely as wrong text. Larger sets of inputs stand in tables whose loops use EXPECT
// and print the row, so one bad row neither hides the others nor goes unnamed. Refused input is
// checked for its message or cleared result as well as for false.
TEST(TwinCatXml, WhatIsAnXmlFile) {
  EXPECT_TRUE(is_twincat_xml("<?xml version=\"1.0\"?><TcPlcObject/>"));
  // The escapes are the UTF-8 mark, and white space of each kind used here may follow it. Only the
  // beginning is compared, so the tag need not be complete.
  EXPECT_TRUE(is_twincat_xml("\xEF\xBB\xBF \r\n\t<TcPlcObject Version=\"1.1.0.1\">"));
  EXPECT_FALSE(is_twincat_xml("VAR_GLOBAL <?xml"));
  EXPECT_FALSE(is_twincat_xml("<Project>"));
  EXPECT_FALSE(is_twincat_xml(" \xEF\xBB\xBF<?xml"));  // the mark stands first
  // Text shorter than the prefix it starts is not accepted.
  EXPECT_FALSE(is_twincat_xml("<?xm"));
}

struct Kept {
  std::string text;
  int sections;
};

// Takes the text by value because the call rewrites its buffer in place, while the rows of the
// table are const and are still needed for the comparison.
Kept keep(std::string text) {
  // The call stands before the return: inside the braces `text` would be copied first, before it
  // was rewritten.
  const int sections = keep_declaration_text(text.data(), text.size());
  return {text, sections};
}

TEST(TwinCatXml, OnlyDeclarationTextIsKept) {
  // The widths come from the markup: "<Declaration>" (13) and "<![CDATA[" (9) make 22 blanks
  // before a text, "]]>" (3) and "</Declaration>" (14) make 17 after it, so two adjacent elements
  // leave 17 + 22 = 39 between their texts.
  const struct {
    const char* what;
    std::string xml;
    // As long as `xml` in each row, joins included: two joins drop 2 * 12 bytes, which return as
    // the 24 blanks at the end.
    std::string kept;
    // Counts CDATA sections, not elements: one element with two joins gives 3, and an empty
    // section gives 1, which tells it from no section at all.
    int sections;
  } cases[] = {
      {"one section, every other byte a blank but line feeds",
       "<a x=\"1\">\r\n<Declaration><![CDATA[A:B;\r\n]]></Declaration>\n</a>",
       "          \n                      A:B;\r\n                 \n    ", 1},
      {"CDATA elsewhere is blanked", "<ST><![CDATA[A;]]></ST>", std::string(23, ' '), 0},
      {"two elements, each kept",
       "<Declaration><![CDATA[A]]></Declaration><Declaration><![CDATA[B]]></Declaration>",
       std::string(22, ' ') + "A" + std::string(39, ' ') + "B" + std::string(17, ' '), 2},
      {"an XML comment hides a Declaration",
       "<!-- a > b <Declaration><![CDATA[A]]></Declaration> -->", std::string(55, ' '), 0},
      {"a > in a quoted attribute value ends no tag",
       "<GVL Name=\"a><Declaration>\"><![CDATA[A]]></GVL>", std::string(47, ' '), 0},
      {"a > in a Declaration's attribute value", "<Declaration x='a>b'><![CDATA[A]]></Declaration>",
       std::string(30, ' ') + "A" + std::string(17, ' '), 1},
      {"an empty Declaration element holds none", "<Declaration/><![CDATA[A]]>",
       std::string(27, ' '), 0},
      {"a section never closed runs to the end", "<Declaration><![CDATA[A;\nB",
       std::string(22, ' ') + "A;\nB", 1},
      {"an empty section still counts", "<Declaration><![CDATA[]]></Declaration>",
       std::string(39, ' '), 1},
      {"a declaration's text holding XML-like text",
       "<Declaration><![CDATA[<ST> ]] >]]></Declaration>",
       std::string(22, ' ') + "<ST> ]] >" + std::string(17, ' '), 1},
      // "]]><![CDATA[" is how XML holds "]]>": the sections join, and the 12
      // bytes dropped become blanks at the end; line feeds stay where they
      // were in the text.
      {"sections joined hold ]]>",
       "<Declaration><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>c\n]]></Declaration>\n",
       std::string(22, ' ') + "a]]>b]]>c\n" + std::string(17, ' ') + "\n" + std::string(24, ' '),
       3},
      {"a joined section never closed runs to the end", "<Declaration><![CDATA[a]]><![CDATA[b",
       std::string(22, ' ') + "ab" + std::string(12, ' '), 2},
      {"any other byte between sections stays a blank",
       "<Declaration><![CDATA[a]]> <![CDATA[b]]>\n<![CDATA[c]]></Declaration>",
       std::string(22, ' ') + "a" + std::string(13, ' ') + "b   \n" + std::string(9, ' ') + "c" +
           std::string(17, ' '),
       3},
      {"sections of two elements stay apart",
       "<Declaration><![CDATA[a]]></Declaration><Declaration><![CDATA[b]]></Declaration>",
       std::string(22, ' ') + "a" + std::string(39, ' ') + "b" + std::string(17, ' '), 2},
  };
  for (const auto& c : cases) {
    const Kept k = keep(c.xml);
    EXPECT_EQ(k.text, c.kept) << c.what;
    EXPECT_EQ(k.sections, c.sections) << c.what;
  }
}

TEST(XmlItems, AttributeValues) {
  std::string v;
  // The five entities XML predefines are decoded, and a quote written as an entity does not end
  // the value.
  EXPECT_TRUE(xml_attribute(" Include=\"A &amp; B&lt;&gt;&quot;&apos;\" x='y'", "Include", v));
  EXPECT_EQ(v, "A & B<>\"'");
  // Blanks around the equals sign and single quotes are taken, and an attribute before the wanted
  // one is passed over.
  EXPECT_TRUE(xml_attribute(" a = 'one' Include = 'two'", "Include", v));
  EXPECT_EQ(v, "two");
  // The name must match whole: neither a longer nor a shorter one will do.
  EXPECT_FALSE(xml_attribute(" Includes=\"x\" Includ=\"y\"", "Include", v));
  EXPECT_FALSE(xml_attribute(" Include", "Include", v));
  // Here the name stands where the value of x would, with no value of its own.
  EXPECT_FALSE(xml_attribute(" / x= Include", "Include", v));
}

// Character references are decoded as XML does, to UTF-8; one that names
// no character XML takes, or is cut short, gives no value and is shown.
TEST(XmlItems, CharacterReferences) {
  // Several rows stand in pairs at a limit: D7FF and E000 are taken but D800 and DFFF between them
  // refused, FFFD taken but FFFE refused, 10FFFF taken but 110000 refused. The 20-digit number
  // exceeds 64 bits, so it must be refused rather than wrap round to some valid character.
  const struct {
    const char* value;
    const char* decoded;  // null: refused
    const char* bad;      // the reference shown when refused
  } cases[] = {
      {"a&#x2F;b&#47;c", "a/b/c", nullptr},
      {"&#X41;", nullptr, "&#X41;"},  // XML's hex marker is a small x
      {"&#x41;&#x7a;&#97;", "Aza", nullptr},
      {"&#xe9;&#x20AC;&#x1F600;", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", nullptr},
      {"&#9;&#xA;&#13;", "\t\n\r", nullptr},
      {"&#xD7FF;&#xE000;&#xFFFD;&#x10FFFF;", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF",
       nullptr},
      {"x&#0;.TcGVL", nullptr, "&#0;"},
      {"&#x0;", nullptr, "&#x0;"},
      {"&#1;", nullptr, "&#1;"},
      {"&#xD800;", nullptr, "&#xD800;"},
      {"&#xDFFF;", nullptr, "&#xDFFF;"},
      {"&#xFFFE;", nullptr, "&#xFFFE;"},
      {"&#x110000;", nullptr, "&#x110000;"},
      {"&#99999999999999999999;", nullptr, "&#99999999999999999999;"},
      {"&#;", nullptr, "&#;"},
      {"&#x;", nullptr, "&#x;"},
      {"&#47", nullptr, "&#47"},
      {"&#4a;", nullptr, "&#4a;"},
      {"&amp;#47;", "&#47;", nullptr},  // an escaped ampersand starts no reference
  };
  for (const auto& c : cases) {
    // Starts non-empty, so the check for "" below proves that a refusal clears the value.
    std::string v = "stale";
    std::string_view bad;
    // Kept in a named string for the whole pass, since `bad` is a view that owns no bytes and is
    // read after the call.
    const std::string attributes = std::string(" Include=\"") + c.value + "\"";
    const bool found = xml_attribute(attributes, "Include", v, &bad);
    if (c.decoded != nullptr) {
      EXPECT_TRUE(found) << c.value;
      EXPECT_EQ(v, c.decoded) << c.value;
      EXPECT_TRUE(bad.empty()) << c.value;
    } else {
      EXPECT_FALSE(found) << c.value;
      EXPECT_EQ(v, "") << c.value;
      EXPECT_EQ(bad, c.bad) << c.value;
    }
  }
}

// The lists of a project that is read without error.
std::vector<std::string> lists_of(std::string_view project, std::string_view path) {
  std::vector<std::string> lists;
  std::string error;
  // A failure here marks the test but still returns, so the caller's comparison runs too.
  EXPECT_TRUE(listed_variable_lists(project, path, lists, error)) << error;
  return lists;
}

TEST(PlcProject, ListedVariableLists) {
  // Three items qualify, and they keep the project's order: GVL_B comes before GVL_A. The others
  // fail on one point each: a different extension, a place inside a comment, an element not named
  // exactly Compile, or text after .TcGVL.
  const std::string project =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Project>\n"
      "  <ItemGroup>\n"
      "    <Compile Include=\"GVLs\\GVL_B.TcGVL\">\n"
      "      <SubType>Code</SubType>\n"
      "    </Compile>\n"
      "    <Compile Include=\"POUs\\MAIN.TcPOU\" />\n"
      "    <!-- <Compile Include=\"GVLs\\Gone.TcGVL\" /> -->\n"
      "    <None Include=\"Notes.TcGVL\" />\n"
      "    <CompileX Include=\"X.TcGVL\" />\n"
      "    <Compile Include=\"GVL_A.tcgvl\"/>\n"
      "    <Compile Include=\"GVLs\\GVL_C.TcGVL.bak\"/>\n"
      "    <Compile Include=\"/abs/GVL_D.TcGVL\"/>\n"
      "  </ItemGroup>\n"
      "</Project>\n";
  // A relative Include is joined to the project's folder with its backslashes turned, and the
  // extension matches in any case; a path from the root stays as it is.
  EXPECT_EQ(lists_of(project, "plc/PLC1/PLC1.plcproj"),
            (std::vector<std::string>{"plc/PLC1/GVLs/GVL_B.TcGVL", "plc/PLC1/GVL_A.tcgvl",
                                      "/abs/GVL_D.TcGVL"}));
  // A project named without a folder adds no prefix.
  EXPECT_EQ(lists_of(project, "PLC1.plcproj"),
            (std::vector<std::string>{"GVLs/GVL_B.TcGVL", "GVL_A.tcgvl", "/abs/GVL_D.TcGVL"}));
  // Naming no list is a success with an empty result, not an error.
  EXPECT_TRUE(lists_of("<Project><Compile Include=\"A.TcPOU\"/>", "p.plcproj").empty());
  // References are decoded before the .TcGVL test and the '\\' turn.
  EXPECT_EQ(lists_of("<Compile Include=\"GVLs&#x5C;A&#46;TcGVL\"/>"
                     "<Compile Include=\"B.TcGVL&#x2E;bak\"/>",
                     "p/p.plcproj"),
            std::vector<std::string>{"p/GVLs/A.TcGVL"});
  // A zero byte anywhere, and a reference that names no character in an
  // Include, end the reading with the project's line.
  const struct {
    // A std::string built with a length, where a zero byte has to be held: from a plain literal
    // the text would end at that byte.
    std::string text;
    const char* error;  // after "ERROR: PLC project p\x01.plcproj line "
  } refused[] = {
      {std::string("<Compile Include=\"secret\0.TcGVL\"/>", 34), "1: zero byte (byte 24)"},
      {std::string("<P>\n<!-- \0 -->\n", 16), "2: zero byte (byte 9)"},
      {"<P>\n\n  <Compile Include=\"secret&#0;.TcGVL\"/>",
       "3: character reference &#0; names no character"},
      {"<Compile\nInclude=\"a.TcGVL\"/><Compile Include=\"&#xD800;.TcGVL\"/>",
       "2: character reference &#xD800; names no character"},
      {"<Compile Include=\"&#x110000;.TcPOU\"/>",
       "1: character reference &#x110000; names no character"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> lists;
    std::string error;
    EXPECT_FALSE(listed_variable_lists(c.text, "p\x01.plcproj", lists, error)) << c.error;
    // The control byte of the path must appear as the four characters \x01, not raw, in the
    // message.
    EXPECT_EQ(error, std::string("ERROR: PLC project p\\x01.plcproj line ") + c.error +
                         ". Aborting.\n");
  }
  // The ending alone decides, in any case, and its dot is required.
  EXPECT_TRUE(is_plc_project("PLC1/PLC1.plcproj"));
  EXPECT_TRUE(is_plc_project("PLC1.PLCPROJ"));
  EXPECT_FALSE(is_plc_project("PLC1.plcproj.bak"));
  EXPECT_FALSE(is_plc_project("plcproj"));
}

}  // namespace
}  // namespace gvl2db
