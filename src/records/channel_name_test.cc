// Channel name derivation and its warnings.
#include "records/channel_name.h"

#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

// Runs derivation, convention check and alias check over tables of cases, and compares the result,
// the NAME left in the record and the exact text of the messages. Each case of a table has its own
// capture, so no text carries over from the one before. In the derivation cases NAME is filled or
// left empty first, then derived, then checked, because the check needs to know whether the
// derivation took place. This text ends in a space: a case adds the variable name without its
// leading '_', a period and a line break.
const std::string kPrefix =
    "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name ";

// An unknown prefix warns but still passes, while a bad character past the prefix or too great a
// length refuses the record. So the '.' in K2V.C_PUMP, within the first six characters, passes
// with a warning, and the one in K2VAC_PUMP.SPEED is refused. The length cases sit on the limit:
// the variable ending in RA has 28 characters and passes, RAM makes 29 and is too long by 1.
TEST(DeriveChannelName, Table) {
  struct Case {
    const char* variable;
    // Empty lets the derivation fill NAME; any other text must come out unchanged, even one the
    // convention warns about.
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
      // A NAME that begins with a macro reference has its prefix in the macro.
      {"K2VAC_PUMP", "$(P)DIAG-CYCLES", "$(P)DIAG-CYCLES", "", 1},
      {"K2VAC_PUMP", "${P}PUMP", "${P}PUMP", "", 1},
      {"K2VAC_PUMP", "$(P=K2:)PUMP", "$(P=K2:)PUMP", "", 1},
      {"K2VAC_PUMP", "$PUMP", "$PUMP", kPrefix + "K2VAC_PUMP.\n", 1},
      {"K2VAC_PUMP", "X$(P)PUMP", "X$(P)PUMP", kPrefix + "K2VAC_PUMP.\n", 1},
  };
  for (const Case& c : cases) {
    CapturedMessages m;
    TableRef t;
    init_record_template(t, "BOOL", c.variable);
    set_slot_value(*t, kSlotName, c.name_before);
    // The derivation runs while the argument is built, so NAME is in place before the check
    // starts, and its result tells the check whether a leading '_' is left out of the judgement.
    EXPECT_EQ(check_naming_convention(*t, {.derived = derive_channel_name(*t)}), c.result)
        << c.variable;
    EXPECT_EQ(t->fields[kSlotName].value, c.name_after) << c.variable;
    EXPECT_EQ(m.text, c.messages) << c.variable;
  }
}

// --name-prefix, and runs whose record definitions judge the lengths.
TEST(DeriveChannelName, PrefixAndLengthRules) {
  const std::string illegal = "WARNING: Illegale character in EPICS channel name ";
  // Cases keep pointers into this string, so it must outlive the table. Its 34 characters exceed
  // the limit of 28 by the 6 that the message reports.
  const std::string long_name = "nCounterOfTheVeryLongMachineCycles";  // 34 characters
  struct Case {
    const char* variable;
    const char* name_before;
    // Null and "" differ: null derives by the site convention, while "" is a prefix of no
    // characters, so bStart stays bStart.
    const char* prefix;  // none: the site convention
    bool length_rule;
    std::string name_after;
    std::string messages;
    bool result;
  } cases[] = {
      {"bStart", "", "K1:PLC1:", true, "K1:PLC1:bStart", "", 1},
      {"fTimestamp", "", "K1:PLC1:", true, "K1:PLC1:fTimestamp", "", 1},
      {"__bStart", "", "K1:", true, "K1:__bStart", "", 1},
      {"bStart", "", "$(P)", true, "$(P)bStart", "", 1},
      {"bStart", "", "", true, "bStart", "", 1},
      // No 28-character rule for a prefixed name, with or without the length rule.
      {long_name.c_str(), "", "K1:PLC1:", true, "K1:PLC1:" + long_name, "", 1},
      // Every character of the variable name is judged, the first six too.
      {"b.Dot", "", "K1:", true, "K1:b.Dot", illegal + "b.Dot.\n", 0},
      {"K1VAC_A.B", "", "K1:", true, "K1:K1VAC_A.B", illegal + "K1VAC_A.B.\n", 0},
      // A NAME pair wins, and is judged as in the site convention.
      {"bStart", "K1:VAC-START", "K1:PLC1:", true, "K1:VAC-START", "", 1},
      {"bStart", "Start", "K1:PLC1:", true, "Start", kPrefix + "bStart.\n", 1},
      {long_name.c_str(), "K1:VAC-CYCLES", "K1:PLC1:", true, "K1:VAC-CYCLES",
       "WARNING: EPICS channel name (" + long_name + ") too long by 6.\n", 0},
      // Without the length rule (a run with record definitions).
      {long_name.c_str(), "K1:VAC-CYCLES", nullptr, false, "K1:VAC-CYCLES", "", 1},
      {"K1VAC_TurboBearingTemperature", "", nullptr, false, "K1:VAC-TURBOBEARINGTEMPERATURE", "",
       1},
      {"K1VAC_TurboBearingTemperature", "", nullptr, true, "K1:VAC-TURBOBEARINGTEMPERATURE",
       "WARNING: EPICS channel name (K1VAC_TurboBearingTemperature) too long by 1.\n", 0},
      {"K1VAC_Turbo.Bearing", "", nullptr, false, "K1:VAC-TURBO.BEARING",
       illegal + "K1VAC_Turbo.Bearing.\n", 0},
  };
  for (const Case& c : cases) {
    CapturedMessages m;
    TableRef t;
    init_record_template(t, "BOOL", c.variable);
    set_slot_value(*t, kSlotName, c.name_before);
    // A view must not be built from a null pointer, so null becomes the default view, whose data
    // is null too; "" keeps a pointer and still counts as a prefix.
    const std::string_view prefix = c.prefix != nullptr ? c.prefix : std::string_view();
    const bool derived = derive_channel_name(*t, prefix);
    // A prefix given for a record that already has a NAME does not make it a prefixed name: both
    // conditions must hold, or the NAME pair "Start" would escape its prefix warning.
    const NamingRules rules{.derived = derived,
                            .length_rule = c.length_rule,
                            .prefixed = derived && c.prefix != nullptr};
    EXPECT_EQ(check_naming_convention(*t, rules), c.result) << c.variable << " " << c.name_before;
    EXPECT_EQ(t->fields[kSlotName].value, c.name_after) << c.variable;
    EXPECT_EQ(m.text, c.messages) << c.variable << " " << c.name_before;
  }
  // A prefixed name is cut to 100 characters.
  TableRef t;
  init_record_template(t, "BOOL", std::string(90, 'v'));
  derive_channel_name(*t, std::string(20, 'p'));
  // 20 and 90 characters make 110, so the last ten of the variable name are lost and the prefix
  // stays whole.
  EXPECT_EQ(t->fields[kSlotName].value, std::string(20, 'p') + std::string(80, 'v'));
}

TEST(DeriveChannelName, LongNames) {
  CapturedMessages m;
  std::string variable = "X1ABC_" + std::string(94, 'a');  // 100 characters
  TableRef t;
  init_record_template(t, "BOOL", variable);
  EXPECT_FALSE(check_naming_convention(*t, {.derived = derive_channel_name(*t)}));
  // The inserted ':' takes one place of the 100, so only 93 of the 94 letters remain after the
  // seven characters X1:ABC-. The length rule still counts the variable name: 100 - 28 = 72.
  EXPECT_EQ(t->fields[kSlotName].value, "X1:ABC-" + std::string(93, 'A'));
  EXPECT_EQ(m.take(), "WARNING: EPICS channel name (" + variable + ") too long by 72.\n");
}

TEST(CheckAlias, AsAChannelNameAndOnceInARun) {
  ChannelNames names;
  // A type index of -1 is not remembered, so the two "already used" cases below also rely on "bo"
  // and "ai" being known record types.
  remember_channel(names, "K1:VAC-PUMP", record_type_index("bo"));
  remember_channel(names, "K1:VAC-OLD", record_type_index("ai"));
  const std::string of = " of EPICS record K1:VAC-NEW";
  // 7 + 53 characters, the longest alias that passes; one more letter is refused.
  const std::string sixty = "K1:VAC-" + std::string(53, 'A');
  struct Case {
    std::string alias;
    // Also stands for the expected result: a case with no message must pass, one with a message
    // must be refused.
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
    // The names are passed as const and an accepted alias is not added to them, so the order of
    // the cases does not matter. K1:VAC-OLDER passes beside the remembered K1:VAC-OLD because
    // whole names are compared.
    EXPECT_EQ(check_alias(c.alias, "K1:VAC-NEW", &names), c.messages.empty()) << c.alias;
    EXPECT_EQ(m.text, c.messages) << c.alias;
  }
  // Without the names, only the name itself is judged.
  CapturedMessages m;
  // The same alias is refused in the table above, where the names hold it as a bo record.
  EXPECT_TRUE(check_alias("K1:VAC-PUMP", "K1:VAC-NEW", nullptr));
}

}  // namespace
}  // namespace gvl2db
