// Fitting records to their record type's definition: the fields an OPC
// property set that the type lacks left out, the texts cut to their fields.
#include "epics/record_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "epics/embedded_dbd.h"

namespace gvl2db {
namespace {

// A field to add to a case's record after the template's own fields, in the order listed.
struct Set {
  const char* name;
  std::string value;
  // A nonzero number lets the fitting leave the field out when the type lacks it, and the warning
  // prints it in four digits: 104 gives OPC_PROP[0104]. It must stay within 255, as the test
  // narrows it to a byte.
  int property;  // 0: set by a record attribute comment
};

// One record, fitted once in a table of its own. Both results are compared as whole strings, so
// the order of the fields and of the warnings counts too.
struct Case {
  const char* what;
  const char* type;
  std::vector<Set> fields;
  // Passed on as cut_texts; when false, long texts stay whole but property fields the type lacks
  // still go.
  bool cut;
  std::string left;  // the fields after the seven defaults, "NAME=value ..."
  std::string messages;
};

// Lists the fields in slot order from where the fitting starts, so a removal that reordered the
// remaining ones would show.
std::string fields_after_defaults(const FieldTable& t) {
  std::string s;
  for (int i = kDefaultFields; i < t.count; ++i) {
    if (!s.empty()) s += ' ';
    s.append(t.fields[i].name).append("=").append(t.fields[i].value);
    // Every field stays where find_known_field finds it.
    if (t.fields[i].listed >= 0) {
      // Removing DRVH between EGU and HOPR moves HOPR down one slot, and its index entry must
      // follow. EXPECT is used because an ASSERT cannot stand in a function that returns a value.
      EXPECT_EQ(t.listed_slot[t.fields[i].listed], i) << t.fields[i].name;
    }
  }
  return s;
}

TEST(RecordFit, LeavesOutWhatTheTypeLacksAndCutsTexts) {
  const DbdDefinitions d = embedded_dbd_definitions();
  // The room is the definition's field size less one. DESC holds 40 characters, so 41 is the
  // shortest text that is cut and 40 the longest that stays.
  const std::string desc41(41, 'd');
  const std::string desc40(40, 'd');
  const std::string left_out = "WARNING: OPC property ";
  // The cases pair up around each rule: EGU on a bi goes with property 100 and stays with property
  // 0. The 20-character unit on an mbbi gives one warning, not two, since a missing field is
  // removed before its length is looked at.
  const Case cases[] = {
      {"ai lacks DRVH and DRVL",
       "ai",
       {{"EGU", "mbar", 100}, {"DRVH", "9", 104}, {"HOPR", "10", 102}, {"DRVL", "1", 105}},
       false,
       "EGU=mbar HOPR=10",
       left_out +
           "OPC_PROP[0104] of K1VAC_Level sets DRVH, which record type ai does not have; "
           "left out.\n" +
           left_out +
           "OPC_PROP[0105] of K1VAC_Level sets DRVL, which record type ai does not have; left "
           "out.\n"},
      {"ao has them", "ao", {{"DRVH", "9", 104}, {"DRVL", "1", 105}}, false, "DRVH=9 DRVL=1", ""},
      {"bi lacks EGU, a unit set by a property",
       "bi",
       {{"EGU", "V", 100}, {"ZNAM", "Off", 107}},
       false,
       "ZNAM=Off",
       left_out + "OPC_PROP[0100] of K1VAC_Level sets EGU, which record type bi does not have; "
                  "left out.\n"},
      {"a field a record attribute comment set stays", "bi", {{"EGU", "V", 0}}, false, "EGU=V", ""},
      {"stringin lacks ONAM and HOPR",
       "stringin",
       {{"ONAM", "On", 106}, {"DESC", "text", 101}, {"HOPR", "5", 102}},
       false,
       "DESC=text",
       left_out +
           "OPC_PROP[0106] of K1VAC_Level sets ONAM, which record type stringin does not "
           "have; left out.\n" +
           left_out +
           "OPC_PROP[0102] of K1VAC_Level sets HOPR, which record type stringin does not have; "
           "left out.\n"},
      {"no cut without it", "ai", {{"DESC", desc41, 101}}, false, "DESC=" + desc41, ""},
      {"DESC cut to 40",
       "ai",
       {{"DESC", desc41, 0}},
       true,
       "DESC=" + desc40,
       "WARNING: EPICS field DESC of K1:VAC-LEVEL cut to 40 characters (" + desc41 + ").\n"},
      {"DESC of 40 stays", "ai", {{"DESC", desc40, 101}}, true, "DESC=" + desc40, ""},
      {"EGU cut to 15",
       "ai",
       {{"EGU", std::string(16, 'u'), 100}},
       true,
       "EGU=" + std::string(15, 'u'),
       "WARNING: EPICS field EGU of K1:VAC-LEVEL cut to 15 characters (" + std::string(16, 'u') +
           ").\n"},
      {"ONST and FFST cut to 25, ZRST of 25 stays",
       "mbbi",
       {{"ONST", std::string(26, 'o'), 0},
        {"ZRST", std::string(25, 'r'), 0},
        {"FFST", std::string(30, 'f'), 0}},
       true,
       "ONST=" + std::string(25, 'o') + " ZRST=" + std::string(25, 'r') +
           " FFST=" + std::string(25, 'f'),
       "WARNING: EPICS field ONST of K1:VAC-LEVEL cut to 25 characters (" + std::string(26, 'o') +
           ").\nWARNING: EPICS field FFST of K1:VAC-LEVEL cut to 25 characters (" +
           std::string(30, 'f') + ").\n"},
      {"a unit on an mbbi left out, none cut",
       "mbbi",
       {{"EGU", std::string(20, 'u'), 100}},
       true,
       "",
       left_out + "OPC_PROP[0100] of K1VAC_Level sets EGU, which record type mbbi does not have; "
                  "left out.\n"},
      {"ZNAM of 26 cut",
       "bo",
       {{"ZNAM", std::string(26, 'z'), 107}},
       true,
       "ZNAM=" + std::string(25, 'z'),
       "WARNING: EPICS field ZNAM of K1:VAC-LEVEL cut to 25 characters (" + std::string(26, 'z') +
           ").\n"},
      {"other string fields are left to the checks",
       "ai",
       {{"INPA", std::string(50, 'x'), 0}},
       true,
       "INPA=" + std::string(50, 'x'),
       ""},
  };
  for (const Case& c : cases) {
    TableRef t;
    ASSERT_TRUE(init_record_template(t, c.type, "K1VAC_Level"));
    // The channel differs from the variable K1VAC_Level because cut warnings name the channel and
    // property warnings the variable; a mix-up would fail the comparison.
    set_slot_value(*t, kSlotName, "K1:VAC-LEVEL");
    for (const Set& s : c.fields) {
      Field* f = set_field(t.get(), s.name, s.value, Texts::kCopy, {.defined = true});
      ASSERT_NE(f, nullptr) << c.what;
      f->property = static_cast<uint8_t>(s.property);
    }
    CapturedMessages m;
    // What changes a record is never passed over.
    if (!c.messages.empty()) {
      // Checked one way only: true may still lead to no change, as for a DESC of 40 set by
      // property 101. A wrong false would make fit_record return before fitting.
      EXPECT_TRUE(may_need_fitting(*t, c.cut)) << c.what;
    }
    // The result of the lookup is dereferenced, so each case's type must be in the embedded
    // definitions.
    const int warnings = fit_to_definition(*t, *find_record_type(d, c.type), "K1VAC_Level", c.cut);
    EXPECT_EQ(fields_after_defaults(*t), c.left) << c.what;
    EXPECT_EQ(m.take(), c.messages) << c.what;
    int lines = 0;
    // Every warning ends in its only newline, so the newlines expected are also the count to be
    // returned: two for ONST and FFST.
    for (char ch : c.messages) lines += ch == '\n';
    EXPECT_EQ(warnings, lines) << c.what;
  }
}

}  // namespace
}  // namespace gvl2db
