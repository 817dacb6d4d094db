// Channel name derivation and its warnings.
#include "records/channel_name.h"

#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

const std::string kPrefix =
    "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name ";

TEST(DeriveChannelName, Table) {
  struct Case {
    const char* variable;
    const char* name_before;
    const char* name_after;
    std::string messages;
    bool result;
  } cases[] = {
      {"K2VAC_PUMP_SPEED", "", "K2:VAC-PUMP_SPEED", "", 1},
      {"__k2vac_pump", "", "K2:VAC-PUMP", "", 1},
      {"K2VACPUMP", "", "K2:VACPUMP", kPrefix + "K2VACPUMP.\n", 1},
      {"bReset", "", "", kPrefix + "bReset.\n", 1},
      {"__bReset", "", "", kPrefix + "bReset.\n", 1},
      {"___", "", "", kPrefix + ".\n", 1},
      {"K2VAC_X", "", "K2:VAC-X", "", 1},
      {"K2V.C_PUMP", "", "K2:V.C-PUMP", kPrefix + "K2V.C_PUMP.\n", 1},
      {"K2VAC_PUMP.SPEED", "", "K2:VAC-PUMP.SPEED",
       "WARNING: Illegale character in EPICS channel name K2VAC_PUMP.SPEED.\n", 0},
      {"K2VAC_PUMP_SPEED_SETPOINT_RA", "", "K2:VAC-PUMP_SPEED_SETPOINT_RA", "", 1},
      {"K2VAC_PUMP_SPEED_SETPOINT_RAM", "", "K2:VAC-PUMP_SPEED_SETPOINT_RAM",
       "WARNING: EPICS channel name (K2VAC_PUMP_SPEED_SETPOINT_RAM) too long by 1.\n", 0},
      {"K2VAC_PUMP_SPEED_SETPOINT_RAMP", "", "K2:VAC-PUMP_SPEED_SETPOINT_RAMP",
       "WARNING: EPICS channel name (K2VAC_PUMP_SPEED_SETPOINT_RAMP) too long by 2.\n", 0},
      {"_K2VAC_PUMP", "K2:VAC-OTHER", "K2:VAC-OTHER", "", 1},
      {"K2VAC_PUMP", "pump speed", "pump speed", kPrefix + "K2VAC_PUMP.\n", 1},
      {"X1ABC_PUMP", "X1:ABC-", "X1:ABC-", "", 1},  // the prefix alone
      {"x1abc_a_b", "", "X1:ABC-A_B", "", 1},
      {"X1ABC-PUMP", "", "X1:ABC-PUMP", "", 1},
      {"X1ABC_PU-MP", "", "X1:ABC-PU-MP",
       "WARNING: Illegale character in EPICS channel name X1ABC_PU-MP.\n", 0},
  };
  for (const Case& c : cases) {
    CapturedMessages m;
    TableRef t;
    init_record_template(t, "BOOL", c.variable);
    set_slot_value(*t, kSlotName, c.name_before);
    EXPECT_EQ(check_naming_convention(*t, derive_channel_name(*t)), c.result) << c.variable;
    EXPECT_EQ(t->fields[kSlotName].value, c.name_after) << c.variable;
    EXPECT_EQ(m.text, c.messages) << c.variable;
  }
}

TEST(DeriveChannelName, LongNames) {
  CapturedMessages m;
  std::string variable = "X1ABC_" + std::string(94, 'a');  // 100 characters
  TableRef t;
  init_record_template(t, "BOOL", variable);
  EXPECT_FALSE(check_naming_convention(*t, derive_channel_name(*t)));
  EXPECT_EQ(t->fields[kSlotName].value, "X1:ABC-" + std::string(93, 'A'));
  EXPECT_EQ(m.take(), "WARNING: EPICS channel name (" + variable + ") too long by 72.\n");
}

TEST(CheckAlias, AsAChannelNameAndOnceInARun) {
  ChannelNames names;
  remember_channel(names, "K1:VAC-PUMP", record_type_index("bo"));
  remember_channel(names, "K1:VAC-OLD", record_type_index("ai"));
  const std::string of = " of EPICS record K1:VAC-NEW";
  const std::string sixty = "K1:VAC-" + std::string(53, 'A');
  struct Case {
    std::string alias;
    std::string messages;  // none: passed
  } cases[] = {
      {"K1:VAC-OLDER", ""},
      {"$(P)VAC-X", ""},
      {"${P=K1:}VAC-X", ""},
      {sixty, ""},
      {"", "ERROR: Alias of EPICS record K1:VAC-NEW is empty.\n"},
      {sixty + "B", "ERROR: Alias " + sixty + "B" + of + " is longer than 60 characters.\n"},
      {"K1:VAC OLD", "ERROR: Character ' ' is not allowed in alias K1:VAC OLD" + of + ".\n"},
      {"K1:VAC.OLD", "ERROR: Character '.' is not allowed in alias K1:VAC.OLD" + of + ".\n"},
      {"K1:VAC\"OLD", "ERROR: Character '\"' is not allowed in alias K1:VAC\"OLD" + of + ".\n"},
      {"K1:VAC'OLD", "ERROR: Character ''' is not allowed in alias K1:VAC'OLD" + of + ".\n"},
      {"K1:VAC\\OLD", "ERROR: Character '\\' is not allowed in alias K1:VAC\\OLD" + of + ".\n"},
      {"K1:$P-OLD", "ERROR: Character '$' is not allowed in alias K1:$P-OLD" + of + ".\n"},
      {"K1:VAC\fOLD",
       "ERROR: Character '\\x0c' is not allowed in alias K1:VAC\\x0cOLD" + of + ".\n"},
      {"K1:VAC-PUMP", "ERROR: Alias K1:VAC-PUMP" + of + " is already used by a bo record.\n"},
      {"K1:VAC-OLD", "ERROR: Alias K1:VAC-OLD" + of + " is already used by a ai record.\n"},
  };
  for (const Case& c : cases) {
    CapturedMessages m;
    EXPECT_EQ(check_alias(c.alias, "K1:VAC-NEW", &names), c.messages.empty()) << c.alias;
    EXPECT_EQ(m.text, c.messages) << c.alias;
  }
  // Without the names, only the name itself is judged.
  CapturedMessages m;
  EXPECT_TRUE(check_alias("K1:VAC-PUMP", "K1:VAC-NEW", nullptr));
}

}  // namespace
}  // namespace gvl2db
