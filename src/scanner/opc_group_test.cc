// The OPC command recognition: the one-pass reading against the plain one
// that compares texts.
#include "scanner/opc_group.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace gvl2db {
namespace {

void expect_same_reading(const std::string& command) {
  const OpcCommand fast = read_opc_command(command);
  const OpcCommand plain = read_opc_command_plain(command);
  EXPECT_EQ(fast.kind, plain.kind) << command;
  if (plain.kind == OpcCommand::kProperty) {
    EXPECT_EQ(fast.number, plain.number) << command;
  }
}

TEST(OpcCommand, NamesThePublishingAndTheProperties) {
  struct Case {
    const char* command;
    OpcCommand::Kind kind;
    int number;
  } cases[] = {
      {"OPC", OpcCommand::kPublish, 0},
      {"oPc", OpcCommand::kPublish, 0},
      {"OPC_PROP[0005]", OpcCommand::kProperty, 5},
      {"opc_pr[107", OpcCommand::kProperty, 107},
      {"OPC_PRx[ 12]", OpcCommand::kProperty, 12},
      {"OPC_PR[", OpcCommand::kProperty, 0},
      {"OPCX", OpcCommand::kUnknown, 0},
      {"OP", OpcCommand::kUnknown, 0},
      {"OPC_PROP", OpcCommand::kUnknown, 0},
      {"OPC_P[5]", OpcCommand::kUnknown, 0},
      {"OPC\x7fPR[5]", OpcCommand::kUnknown, 0},
      {"\x4fPC", OpcCommand::kPublish, 0},
      {"\xefPC", OpcCommand::kUnknown, 0},
      {"OPC_PR"
       "["
       "0"
       "[7]",
       OpcCommand::kProperty, 0},
  };
  for (const Case& c : cases) {
    const OpcCommand read = read_opc_command(c.command);
    EXPECT_EQ(read.kind, c.kind) << c.command;
    if (c.kind == OpcCommand::kProperty) {
      EXPECT_EQ(read.number, c.number) << c.command;
    }
    expect_same_reading(c.command);
  }
}

// Commands made of the bytes that matter (the letters in both cases, their
// neighbours in the code table, those bit 5 or 6 sets apart, '_', '[', digits,
// white space and signs), most of them beginning like a real command.
TEST(OpcCommand, OnePassReadingMatchesThePlainOne) {
  const std::string alphabet = "oOpPcC_rR[]05+- x\x7f\x0f\x10\x12\x03\xef\xcfnqb";
  const std::string starts[] = {"", "O", "OP", "OPC", "OPC_", "OPC_P", "OPC_PR", "opc_prop["};
  std::mt19937 random(7);
  for (int round = 0; round < 200000; ++round) {
    std::string command = starts[random() % std::size(starts)];
    const size_t more = random() % 9;
    for (size_t i = 0; i < more; ++i) command += alphabet[random() % alphabet.size()];
    expect_same_reading(command);
  }
}

}  // namespace
}  // namespace gvl2db
