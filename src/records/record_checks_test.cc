// check_record: the order of its checks, each refusal's message, the channel
// names EPICS cannot create, and the numeric warnings.
#include "records/record_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "records/numeric_text.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

// Completes the instance, as the scanner does, and checks it.
bool check_built(FieldTable* t, const ChannelNames* names) {
  // Completion comes first because check_record judges the NAME and TYPE it leaves in the table.
  // It takes a reference, so a null table gets a default BuiltRecord and goes on to check_record,
  // whose answer for null is tested too.
  const BuiltRecord built = t != nullptr ? complete_record(*t) : BuiltRecord{};
  return check_record(t, built, names);
}

// Builds an uncompleted instance: the template for `type` and `variable`, then `fields` over it.
// NAME and OPC details are left for complete_record, so a test can still change slots before
// check_built.
TableRef instance_of(const char* variable, const char* type, const Fields& fields) {
  // A capture of its own for the setup, so that its messages do not mix with those a test
  // compares, even where the test's own capture is already open.
  CapturedMessages quiet;
  TableRef t;
  // The type goes before the variable here, the reverse of this helper's own order; both are plain
  // texts, so a swap would still compile.
  init_record_template(t, type, variable);
  // Set after the template, so a field given here replaces the template's value: {"TYPE", "real"}
  // wins over the "bo" of its case.
  for (const auto& [name, value] : fields) set_field(t.get(), name, value);
  return t;
}

TEST(IsNumericText, Forms) {
  // Empty and blank texts count as numeric, so a field left empty draws no warning. A digit on one
  // side of the point is enough, as in "+.5".
  for (const char* yes : {"12", "-3.5", "1.5e3", "+.5", "  7  ", "", "   ", "1E-3", "\t2\n"}) {
    EXPECT_TRUE(is_numeric_text(yes)) << yes;
  }
  // Each has something left over after the longest number at its start: "1,5" stops at the comma,
  // "1 2" at the second digit, while "-" and "." hold no digit and so no number at all.
  for (const char* no : {"12abc", "abc", "1,5", "-", "two", "1 2", "."}) {
    EXPECT_FALSE(is_numeric_text(no)) << no;
  }
}

// The quick paths must decide as strtod does: every text of up to four
// characters from an alphabet of the characters that matter.
TEST(IsNumericText, AgreesWithStrtodOnEveryShortText) {
  // These 21 characters can spell signs, fractions, exponents, hex prefixes, inf and nan in both
  // letter cases, and the comma and p stand for what ends a number. Up to length 4 they give 1 +
  // 21 + 441 + 9261 + 194481 = 204205 texts, so each character added here costs a good deal of
  // time.
  const std::string alphabet = " \t+-.05eExXiInNaAfF,p";
  // The reference answer: a text is numeric when strtod leaves nothing but blanks. Where it finds
  // no number it sets `end` to the start of the text, so "   " passes and "-" fails. In "0x" it
  // reads only the 0, and the x left over makes the text not numeric.
  auto strtod_says = [](const std::string& s) {
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    // strtod skips leading blanks itself but not trailing ones, so these are stepped over here:
    // the space and the bytes from tab to carriage return.
    const char* p = end;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    return *p == '\0';
  };
  std::vector<std::string> texts = {""};
  // Each round extends only the texts of the previous length, which lie from `from` up to `to`.
  // Round 1 turns the empty text into 21 texts, round 2 extends those at 1 to 21 into 441 more.
  for (size_t from = 0, length = 1; length <= 4; ++length) {
    // Fixed before the loop, since the vector grows inside it; comparing with texts.size() instead
    // would never end.
    const size_t to = texts.size();
    for (size_t i = from; i < to; ++i) {
      for (char c : alphabet) texts.push_back(texts[i] + c);
    }
    from = to;
  }
  // Mostly forms that need more than four characters. 1e400 is beyond a double's range, yet strtod
  // still consumes all of it, so it counts as numeric.
  for (const char* longer : {"infinity", "-Infinity", "nan(123)", "0x1p3", "1.5e+10", "-.5e-3 ",
                             "123456789012345678901234567890", "1e400", "0x", "  +0X1A  "}) {
    texts.push_back(longer);
  }
  for (const std::string& s : texts) {
    // Both forms are held to strtod rather than to each other, so a failure shows which one
    // strayed and a shared mistake cannot hide.
    EXPECT_EQ(is_numeric_text(s), strtod_says(s)) << '"' << s << '"';
    EXPECT_EQ(is_numeric_text_plain(s), strtod_says(s)) << '"' << s << '"';
  }
}

TEST(CheckRecord, RefusalsAndWarnings) {
  // One past the 28 characters DESC may have, as the next text is one past the 15 of EGU; hence
  // "by 1" in both messages. The cases keep only pointers to such texts, so these must be declared
  // before the table and outlive it.
  const std::string long_desc(29, 'd');
  const std::string long_egu(16, 'u');
  const std::string long_name = "X1:ABC-" + std::string(54, 'N');     // 61 characters
  const std::string max_name = "X1:ABC-" + std::string(53, 'N');      // 60 characters
  const std::string long_macro_name = "$(P)" + std::string(57, 'N');  // 61 as written
  struct Case {
    const char* what;
    const char* variable;
    const char* type;
    Fields fields;
    bool result;
    // The whole captured text, compared exactly, so a second refusal or a stray warning fails the
    // case too. In "dtyp before desc" both fields are bad and only DTYP is reported. In "numeric"
    // PREC is set before HOPR but reported after it, so the warnings do not follow the order of
    // setting.
    std::string messages;
  } cases[] = {
      {"plain", "X1ABC_Pump", "bo", {}, 1, ""},
      {"desc at 28", "X1ABC_Pump", "bo", {{"DESC", "dddddddddddddddddddddddddddd"}}, 1, ""},
      {"desc at 29",
       "X1ABC_Pump",
       "bo",
       {{"DESC", long_desc.c_str()}},
       0,
       "ERROR: EPICS record description in X1:ABC-PUMP too long (" + long_desc + ") by 1.\n"},
      {"egu at 15", "X1ABC_Pump", "bo", {{"EGU", "uuuuuuuuuuuuuuu"}}, 1, ""},
      {"egu at 16",
       "X1ABC_Pump",
       "bo",
       {{"EGU", long_egu.c_str()}},
       0,
       "ERROR: EPICS record unit string in X1:ABC-PUMP too long (" + long_egu + ") by 1.\n"},
      {"dtyp upper",
       "X1ABC_Pump",
       "bo",
       {{"DTYP", "OPC"}},
       0,
       "ERROR: Unknown opc access type (DTYP) OPC in X1:ABC-PUMP.\n"},
      {"dtyp opcraw",
       "X1ABC_Pump",
       "bo",
       {{"DTYP", "opcraw"}},
       0,
       "ERROR: Unknown opc access type (DTYP) opcraw in X1:ABC-PUMP.\n"},
      {"dtyp opcRaw", "X1ABC_Pump", "bo", {{"DTYP", "opcRaw"}}, 1, ""},
      {"dtyp before desc",
       "X1ABC_Pump",
       "bo",
       {{"DTYP", "x"}, {"DESC", long_desc.c_str()}},
       0,
       "ERROR: Unknown opc access type (DTYP) x in X1:ABC-PUMP.\n"},
      {"type before dtyp",
       "X1ABC_Pump",
       "bo",
       {{"TYPE", "real"}, {"DTYP", "x"}},
       0,
       "ERROR: Unknown or unsupported EPICS record type real in X1:ABC-PUMP.\n"},
      {"numeric",
       "X1ABC_Pump",
       "ao",
       {{"PREC", "two"}, {"HOPR", "12abc"}, {"LOPR", ""}, {"DRVH", " 5 "}, {"ONAM", "x"}},
       1,
       "WARNING: EPICS field HOPR in X1:ABC-PUMP should be numerical (12abc).\n"
       "WARNING: EPICS field PREC in X1:ABC-PUMP should be numerical (two).\n"},
      {"tse",
       "X1ABC_Pump",
       "ao",
       {{"TSE", "abc"}},
       1,
       "WARNING: EPICS field TSE in X1:ABC-PUMP should be numerical (abc).\n"},
      {"numeric after refusal",
       "X1ABC_Pump",
       "ao",
       {{"PREC", "x"}, {"EGU", long_egu.c_str()}},
       0,
       "ERROR: EPICS record unit string in X1:ABC-PUMP too long (" + long_egu + ") by 1.\n"},
      {"empty name",
       "bReset",
       "bo",
       {},
       0,
       "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name bReset.\n"
       "ERROR: EPICS channel name of bReset is empty.\n"},
      {"dot in prefix",
       "K2V.C_PUMP",
       "bo",
       {},
       0,
       "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name K2V.C_PUMP.\n"
       "ERROR: Character '.' is not allowed in EPICS channel name K2:V.C-PUMP.\n"},
      {"blank in given name",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "pump speed"}},
       0,
       "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name X1ABC_Pump.\n"
       "ERROR: Character ' ' is not allowed in EPICS channel name pump speed.\n"},
      {"quote in given name",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "X1:ABC-A\"B"}},
       0,
       "ERROR: Character '\"' is not allowed in EPICS channel name X1:ABC-A\"B.\n"},
      {"dollar",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "X1:ABC-A$B"}},
       0,
       "ERROR: Character '$' is not allowed in EPICS channel name X1:ABC-A$B.\n"},
      {"apostrophe",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "X1:ABC-A'B"}},
       0,
       "ERROR: Character ''' is not allowed in EPICS channel name X1:ABC-A'B.\n"},
      {"backslash",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "X1:ABC-A\\B"}},
       0,
       "ERROR: Character '\\' is not allowed in EPICS channel name X1:ABC-A\\B.\n"},
      {"tab",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "X1:ABC-A\tB"}},
       0,
       "ERROR: Character '\\x09' is not allowed in EPICS channel name X1:ABC-A\\x09B.\n"},
      {"form feed, every control byte shown",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "K1:VAC-A\fB\x01\x1f"}},
       0,
       "ERROR: Character '\\x0c' is not allowed in EPICS channel name "
       "K1:VAC-A\\x0cB\\x01\\x1f.\n"},
      {"delete",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "K1:VAC-A\x7f"}},
       0,
       "ERROR: Character '\\x7f' is not allowed in EPICS channel name K1:VAC-A\\x7f.\n"},
      {"control byte before another refused character",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "K1:VAC-\x1b.$"}},
       0,
       "ERROR: Character '\\x1b' is not allowed in EPICS channel name K1:VAC-\\x1b.$.\n"},
      {"control byte in the variable name",
       "\x01K1VAC_Pump",
       "bo",
       {},
       0,
       "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name \\x01K1VAC_Pump.\n"
       "ERROR: Character '\\x01' is not allowed in EPICS channel name \\x01K:1VAC_PUMP.\n"},
      {"bytes above 0x7f pass", "X1ABC_Pump", "bo", {{"NAME", "K1:VAC-\xc3\x9c"}}, 1, ""},
      {"macro references",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "$(P)ABC-A${Q=X1:}B"}},
       1,
       ""},  // the prefix is the macro's
      {"macro without brackets",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "$P:ABC-C"}},
       0,
       "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name X1ABC_Pump.\n"
       "ERROR: Character '$' is not allowed in EPICS channel name $P:ABC-C.\n"},
      {"macro never closed",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "$(P:ABC-D"}},
       0,
       "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name X1ABC_Pump.\n"
       "ERROR: Character '$' is not allowed in EPICS channel name $(P:ABC-D.\n"},
      {"macro default checked",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "${P=X1.}ABC-E"}},
       0,
       "ERROR: Character '.' is not allowed in EPICS channel name ${P=X1.}ABC-E.\n"},
      {"macro name read as written",
       "X1ABC_Pump",
       "bo",
       {{"NAME", long_macro_name.c_str()}},
       0,
       "ERROR: EPICS channel name $(P)" + std::string(57, 'N') +
           " is longer than 60 characters.\n"},
      {"first bad character wins",
       "X1ABC_Pump",
       "bo",
       {{"NAME", "X1:ABC-$A.B"}},
       0,
       "ERROR: Character '$' is not allowed in EPICS channel name X1:ABC-$A.B.\n"},
      {"name at 60", "X1ABC_Pump", "bo", {{"NAME", max_name.c_str()}}, 1, ""},
      {"name at 61",
       "X1ABC_Pump",
       "bo",
       {{"NAME", long_name.c_str()}},
       0,
       "ERROR: EPICS channel name " + long_name + " is longer than 60 characters.\n"},
      {"name check before type",
       "bReset",
       "real",
       {},
       0,
       "WARNING: Unrecognized site/ifo/subsystem prefix in EPICS channel name bReset.\n"
       "ERROR: EPICS channel name of bReset is empty.\n"},
      {"too long variable",
       "X1ABC_PUMP_SPEED_SETPOINT_RAM",
       "bo",
       {},
       0,
       "WARNING: EPICS channel name (X1ABC_PUMP_SPEED_SETPOINT_RAM) too long by 1.\n"},
  };
  for (Case& c : cases) {
    // A new table for each case, since complete_record changes the one it is given.
    TableRef t = instance_of(c.variable, c.type, c.fields);
    CapturedMessages m;
    // No names are passed, so the many cases that share X1:ABC-PUMP with different types cannot
    // refuse one another.
    EXPECT_EQ(check_built(t.get(), nullptr), c.result) << c.what;
    EXPECT_EQ(m.text, c.messages) << c.what;
  }
}

TEST(CompleteRecord, NameAndDirectionInPlace) {
  CapturedMessages m;
  TableRef t = instance_of("x1abc_pump", "bo", {{"READONLY", "1"}});
  // ASSERT, as the slots read below mean something only after a completed and accepted record.
  // READONLY "1" turns the pair's output form bo into its input form bi.
  ASSERT_EQ(check_built(t.get(), nullptr), 1);
  EXPECT_EQ(t->fields[kSlotName].value, "X1:ABC-PUMP");
  EXPECT_EQ(t->fields[kSlotType].value, "bi");
  EXPECT_EQ(check_built(nullptr, nullptr), 0);
  // Lowering the count hides DTYP and the slots after it, though their values stay in the table.
  t->count = kSlotDtyp;  // without DTYP the record is incomplete
  EXPECT_EQ(check_built(t.get(), nullptr), 0);
  // Covers the whole test: the null table and the incomplete record are refused without a message.
  EXPECT_EQ(m.text, "");
}

// The checks that trust what deriving NAME saw of its bytes (no byte a
// channel name refuses, no character the naming convention refuses) judge as
// the ones that walk the name again: every byte value at every place of a
// variable name, names of every length about the limits (6 and 7 bytes,
// 28, 60 and 100), with leading '_' and macro references, in runs with and
// without the length rule.
TEST(CheckRecord, WhatTheDerivationSawJudgesAsTheWalk) {
  std::vector<std::string> variables;
  // The shortest has a single byte after the six of the prefix, the longest is one past the 28
  // limit. The lengths must stay above 6, or the n - 6 below would wrap around.
  for (size_t n : {7u, 12u, 29u}) {
    for (size_t at = 0; at < n; ++at) {
      for (int c = 1; c < 256; ++c) {
        std::string v = "X1ABC_";
        v.append(n - 6, 'q');
        // The place runs over the prefix as well, so the byte may also spoil "X1ABC_" itself and
        // take the path of an unrecognized prefix.
        v[at] = static_cast<char>(c);
        variables.push_back(v);
      }
    }
  }
  for (size_t n = 1; n <= 104; ++n) {
    for (const std::string start : {"X1ABC_", "_", "__X1ABC_"}) {
      std::string v = start;
      // The filler is told by the length of the start: 'w' after "_", 'v' after "X1ABC_", and '$',
      // which a name refuses outside a macro reference, after "__X1ABC_".
      v.append(n, start.size() == 1 ? 'w' : start.size() == 6 ? 'v' : '$');
      variables.push_back(v);
    }
    std::string last_bad = "X1ABC_";  // past what NAME holds of a long one
    last_bad.append(n - 1, 'v');
    variables.push_back(last_bad + ".");
  }
  // A macro reference at the end, at the start, never closed and inside the prefix, then a name of
  // underscores alone.
  for (const char* v : {"X1ABC_$(P)", "$(P)ABC_x", "X1ABC_$(P", "X1$(A)_Pump", "______"}) {
    variables.push_back(v);
  }
  for (const std::string& variable : variables) {
    for (const bool definitions : {false, true}) {
      CapturedMessages m;
      // Two equal tables, because complete_record writes into its table and neither check may see
      // the other's work.
      TableRef trusting = instance_of("", "bo", {});
      set_slot_value(*trusting, kSlotOpc, variable);
      TableRef walking = instance_of("", "bo", {});
      set_slot_value(*walking, kSlotOpc, variable);
      // Both are completed before the first take(), so a message from completion would land in the
      // first text only and fail the comparison.
      BuiltRecord seen = complete_record(*trusting);
      BuiltRecord walked = complete_record(*walking);
      // Takes away what the derivation reported, so check_record has to walk the name itself.
      // Where completion already gave false, both sides walk and agree trivially.
      walked.name_plain = false;
      seen.limits_from_definitions = walked.limits_from_definitions = definitions;
      const bool trusted = check_record(trusting.get(), seen, nullptr);
      // take() also empties the capture, so the second text holds the messages of the walking
      // check alone.
      const std::string trusted_text = m.take();
      EXPECT_EQ(check_record(walking.get(), walked, nullptr), trusted) << variable;
      EXPECT_EQ(m.take(), trusted_text) << variable;
    }
  }
}

TEST(CheckRecord, ChannelNameUsedWithAnotherType) {
  CapturedMessages m;
  ChannelNames names;
  TableRef first = instance_of("X1ABC_Pump", "bo", {});
  ASSERT_EQ(check_built(first.get(), &names), 1);
  // check_record only reads the names, so whoever writes a record must add it, after the check and
  // with the type as completed. Added before, or with the type as first given, a READONLY record
  // would be stored wrongly.
  remember_channel(names, first->fields[kSlotName].value,
                   record_type_index(first->fields[kSlotType].value));

  // The same name and type again: EPICS merges the two, so it is written.
  TableRef same = instance_of("X1ABC_Pump", "bo", {});
  EXPECT_EQ(check_built(same.get(), &names), 1);
  EXPECT_EQ(m.take(), "");

  // Made from the same "bo" template, but READONLY turns it into bi, so the clash shows that
  // completed types are compared. The message names the type already stored, and PREC draws no
  // warning once the name is refused.
  TableRef other = instance_of("X1ABC_Pump", "bo", {{"READONLY", "1"}, {"PREC", "x"}});
  EXPECT_EQ(check_built(other.get(), &names), 0);
  EXPECT_EQ(m.take(), "ERROR: EPICS channel name X1:ABC-PUMP is already used by a bo record.\n");

  // The unit check comes first.
  TableRef unit = instance_of("X1ABC_Pump", "ao", {{"EGU", "uuuuuuuuuuuuuuuu"}});
  // This ao record clashes with the stored bo as well, yet only its unit is reported.
  EXPECT_EQ(check_built(unit.get(), &names), 0);
  EXPECT_EQ(m.take(),
            "ERROR: EPICS record unit string in X1:ABC-PUMP too long (uuuuuuuuuuuuuuuu) by 1.\n");
}

}  // namespace
}  // namespace gvl2db
