// The inputs a run reads: a PLC project's lists first, then the programs of
// its .TcPOU items, each named by its program, and every POU read for its
// types; an input that is the output is refused before it is read.
#include "driver/run_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "types/type_table.h"

namespace gvl2db {
namespace {

const std::string kProject =
    std::string(GVL2DB_SOURCE_DIR) + "/tests/cases/program-variables/Cryo/Cryo.plcproj";

TEST(RunInputs, AProjectGivesItsListsThenItsProgramsAndEveryPouItsTypes) {
  CapturedMessages messages;
  Options options;
  std::vector<RunInput> inputs;
  TypeTable types;
  ASSERT_TRUE(read_input(kProject.c_str(), "-", options, inputs, types));
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_NE(inputs[0].path.find("GVL_Cryo.TcGVL"), std::string::npos);
  EXPECT_EQ(inputs[0].program, "");
  EXPECT_NE(inputs[1].path.find("MAIN.TcPOU"), std::string::npos);
  EXPECT_EQ(inputs[1].program, "MAIN");
  // The function block's POU gives no input, only its type.
  EXPECT_NE(find_type(types, "FB_Heater"), nullptr);
  EXPECT_EQ(messages.take(), "");
}

TEST(RunInputs, AProjectThatIsTheOutputIsRefused) {
  CapturedMessages messages;
  Options options;
  std::vector<RunInput> inputs;
  TypeTable types;
  EXPECT_FALSE(read_input(kProject.c_str(), kProject.c_str(), options, inputs, types));
  EXPECT_TRUE(inputs.empty());
  EXPECT_NE(messages.take().find("are the same file. Aborting."), std::string::npos);
}

}  // namespace
}  // namespace gvl2db
