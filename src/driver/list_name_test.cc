// The OPC UA list name of an input.
#include "driver/list_name.h"

#include <gtest/gtest.h>

#include <string>

#include "capture.h"

namespace gvl2db {
namespace {

// The byte order mark and the CRLF line ends are part of the test: the text must still be
// recognised as XML with them, or the Name would not be found.
const char kTcGvl[] =
    "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<TcPlcObject Version=\"1.1.0.1\">\r\n"
    "  <GVL Name=\"GVL_Vacuum\" Id=\"{6f1c2a3e}\">\r\n"
    "    <Declaration><![CDATA[VAR_GLOBAL\r\nEND_VAR]]></Declaration>\r\n"
    "  </GVL>\r\n"
    "</TcPlcObject>\r\n";

// The folders are cut before the extension is looked for; in the other order, "dir.d/GVL" would
// give "dir". "dir/" has nothing after its slash and so gives no name. The last case shows that
// the first GVL element ends the search and that its &amp; is decoded.
TEST(OpcuaListName, GivenThenXmlThenThePath) {
  struct Case {
    const char* given;
    const char* path;
    std::string_view text;
    const char* name;
  } cases[] = {
      {nullptr, "GVL_Main.TcGVL", "", "GVL_Main"},
      {nullptr, "plc/v1.2/GVL_Main.gvl", "VAR_GLOBAL", "GVL_Main"},
      {nullptr, "../GVL.Plant.gvl", "", "GVL.Plant"},
      {nullptr, "GVL_Main", "", "GVL_Main"},
      {nullptr, "dir.d/GVL", "", "GVL"},
      {nullptr, ".hidden", "", ".hidden"},
      {nullptr, "-", "", ""},
      {nullptr, "dir/", "", ""},
      {"GVL_Io", "-", "", "GVL_Io"},
      {"GVL_Io", "GVL_Main.TcGVL", kTcGvl, "GVL_Io"},
      {nullptr, "plc/Renamed.TcGVL", kTcGvl, "GVL_Vacuum"},
      {nullptr, "-", kTcGvl, "GVL_Vacuum"},
      // A GVL element in text that is no XML file, and an XML file without a
      // named GVL element, leave the file's name.
      {nullptr, "a.gvl", "(* <GVL Name=\"X\"> *) VAR_GLOBAL", "a"},
      {nullptr, "b.TcGVL", "<?xml version=\"1.0\"?><TcPlcObject><GVL Id=\"1\">", "b"},
      {nullptr, "c.TcGVL", "<?xml version=\"1.0\"?><TcPlcObject><GVLs Name=\"Y\">", "c"},
      {nullptr, "d.TcGVL", "<TcPlcObject><GVL Name=\"A&amp;B\"><GVL Name=\"Z\">", "A&B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list_name_of(c.given, c.path, c.text), c.name) << c.path << " " << c.text;
  }
}

// Covers both refusals and the limit between them.
TEST(OpcuaListName, NoneOrTooLongEndsTheRun) {
  std::string name;
  CapturedMessages m;
  EXPECT_FALSE(opcua_list_name(nullptr, "-", "VAR_GLOBAL", name));
  EXPECT_EQ(
      m.take(),
      "ERROR: The OPC UA node ids of - need a list name: give --opcua-list NAME. Aborting.\n");
  // Exactly kMaxListName characters, the longest name accepted, since only a size above the limit
  // is refused.
  const std::string longest(100, 'L');
  EXPECT_TRUE(opcua_list_name(longest.c_str(), "-", "", name));
  EXPECT_EQ(name, longest);
  // Taking the messages also empties the capture, so the first error does not show up again here.
  EXPECT_EQ(m.take(), "");
  // Without its extension this path gives 101 characters, one too many, so the limit holds for a
  // name derived from the path too.
  const std::string path = longest + "L.gvl";
  EXPECT_FALSE(opcua_list_name(nullptr, path.c_str(), "", name));
  EXPECT_EQ(m.take(), "ERROR: OPC UA list name " + longest + "L of " + path +
                          " is longer than 100 characters. Aborting.\n");
}

}  // namespace
}  // namespace gvl2db
