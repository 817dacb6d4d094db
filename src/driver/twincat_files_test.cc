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

TEST(TwinCatXml, WhatIsAnXmlFile) {
  EXPECT_TRUE(is_twincat_xml("<?xml version=\"1.0\"?><TcPlcObject/>"));
  EXPECT_TRUE(is_twincat_xml("\xEF\xBB\xBF \r\n\t<TcPlcObject Version=\"1.1.0.1\">"));
  EXPECT_FALSE(is_twincat_xml("VAR_GLOBAL <?xml"));
  EXPECT_FALSE(is_twincat_xml("<Project>"));
  EXPECT_FALSE(is_twincat_xml(" \xEF\xBB\xBF<?xml"));  // the mark stands first
  EXPECT_FALSE(is_twincat_xml("<?xm"));
}

struct Kept {
  std::string text;
  int sections;
};

Kept keep(std::string text) {
  const int sections = keep_declaration_text(text.data(), text.size());
  return {text, sections};
}

TEST(TwinCatXml, OnlyDeclarationTextIsKept) {
  const struct {
    const char* what;
    std::string xml;
    std::string kept;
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
  EXPECT_TRUE(xml_attribute(" Include=\"A &amp; B&lt;&gt;&quot;&apos;\" x='y'", "Include", v));
  EXPECT_EQ(v, "A & B<>\"'");
  EXPECT_TRUE(xml_attribute(" a = 'one' Include = 'two'", "Include", v));
  EXPECT_EQ(v, "two");
  EXPECT_FALSE(xml_attribute(" Includes=\"x\" Includ=\"y\"", "Include", v));
  EXPECT_FALSE(xml_attribute(" Include", "Include", v));
  EXPECT_FALSE(xml_attribute(" / x= Include", "Include", v));
}

TEST(PlcProject, ListedVariableLists) {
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
  EXPECT_EQ(listed_variable_lists(project, "plc/PLC1/PLC1.plcproj"),
            (std::vector<std::string>{"plc/PLC1/GVLs/GVL_B.TcGVL", "plc/PLC1/GVL_A.tcgvl",
                                      "/abs/GVL_D.TcGVL"}));
  EXPECT_EQ(listed_variable_lists(project, "PLC1.plcproj"),
            (std::vector<std::string>{"GVLs/GVL_B.TcGVL", "GVL_A.tcgvl", "/abs/GVL_D.TcGVL"}));
  EXPECT_TRUE(
      listed_variable_lists("<Project><Compile Include=\"A.TcPOU\"/>", "p.plcproj").empty());
  EXPECT_TRUE(is_plc_project("PLC1/PLC1.plcproj"));
  EXPECT_TRUE(is_plc_project("PLC1.PLCPROJ"));
  EXPECT_FALSE(is_plc_project("PLC1.plcproj.bak"));
  EXPECT_FALSE(is_plc_project("plcproj"));
}

}  // namespace
}  // namespace gvl2db
