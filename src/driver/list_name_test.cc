// The OPC UA list name of an input path.
#include "driver/list_name.h"

#include <gtest/gtest.h>

namespace gvl2db {
namespace {

TEST(OpcuaListName, FromThePathOrGiven) {
  struct Case {
    const char* given;
    const char* path;
    const char* name;
  } cases[] = {
      {nullptr, "GVL_Main.TcGVL", "GVL_Main"},
      {nullptr, "plc/v1.2/GVL_Main.gvl", "GVL_Main"},
      {nullptr, "../GVL.Plant.gvl", "GVL.Plant"},
      {nullptr, "GVL_Main", "GVL_Main"},
      {nullptr, "dir.d/GVL", "GVL"},
      {nullptr, ".hidden", ".hidden"},
      {nullptr, "-", ""},
      {nullptr, "dir/", ""},
      {"GVL_Io", "-", "GVL_Io"},
      {"GVL_Io", "GVL_Main.TcGVL", "GVL_Io"},
  };
  for (const Case& c : cases) EXPECT_EQ(opcua_list_name(c.given, c.path), c.name) << c.path;
}

}  // namespace
}  // namespace gvl2db
