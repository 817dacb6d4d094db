// The EPICS checks: the loader's rules for numbers and menus, as measured
// with EPICS base 7.0, and the warning of every check.
#include "epics/epics_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "capture.h"
#include "epics/embedded_dbd.h"
#include "records/record_type.h"

namespace gvl2db {
namespace {

TEST(EpicsTakesNumber, AsTheLoaderDoes) {
  struct Case {
    DbfType type;
    const char* text;
    bool taken;
  } cases[] = {
      // Integers: strtol's forms, blanks around, the 64-bit range; a value
      // beyond the field's own width is cut by EPICS, not refused.
      {DbfType::kShort, "3", true},
      {DbfType::kShort, "+5", true},
      {DbfType::kShort, " -5", true},
      {DbfType::kShort, "3\t", true},
      {DbfType::kShort, "010", true},
      {DbfType::kShort, "0X1f", true},
      {DbfType::kShort, "-0x10", true},
      {DbfType::kShort, "70000", true},
      {DbfType::kShort, "9223372036854775807", true},
      {DbfType::kShort, "9223372036854775808", false},
      {DbfType::kShort, "-9223372036854775809", false},
      {DbfType::kShort, "08", false},
      {DbfType::kShort, "1.5", false},
      {DbfType::kShort, "1e2", false},
      {DbfType::kShort, "0x", false},
      {DbfType::kShort, "0b1", false},
      {DbfType::kShort, ".5", false},
      {DbfType::kShort, "3 x", false},
      {DbfType::kShort, "- 5", false},
      {DbfType::kShort, "-", false},
      {DbfType::kShort, " ", false},
      {DbfType::kLong, "two", false},
      {DbfType::kInt64, "-9223372036854775808", true},
      {DbfType::kChar, "300", true},
      {DbfType::kUchar, "-1", true},
      {DbfType::kUchar, "18446744073709551615", true},
      {DbfType::kUchar, "-18446744073709551615", true},
      {DbfType::kUchar, "18446744073709551616", false},
      {DbfType::kUchar, "-18446744073709551616", false},
      {DbfType::kUlong, "-9223372036854775809", true},
      {DbfType::kUint64, "99999999999999999999", false},
      {DbfType::kUshort, "1,5", false},
      // Floating point: strtod's forms, refused when out of the type's range.
      {DbfType::kDouble, "1e3", true},
      {DbfType::kDouble, " 1.5 ", true},
      {DbfType::kDouble, "+.5", true},
      {DbfType::kDouble, "0x10", true},
      {DbfType::kDouble, "0x1p3", true},
      {DbfType::kDouble, "0x.8", true},
      {DbfType::kDouble, "infinity", true},
      {DbfType::kDouble, "-INF", true},
      {DbfType::kDouble, "nan(1)", true},
      {DbfType::kDouble, "1e308", true},
      {DbfType::kDouble, "1e999", false},
      {DbfType::kDouble, "-1e999", false},
      {DbfType::kDouble, "1e-999", false},
      {DbfType::kDouble, "1e-310", false},
      {DbfType::kDouble, "1,5", false},
      {DbfType::kDouble, "1.5f", false},
      {DbfType::kDouble, "nanx", false},
      {DbfType::kDouble, "1e", false},
      {DbfType::kDouble, "1e+", false},
      {DbfType::kDouble, ".", false},
      {DbfType::kDouble, "-.e1", false},
      {DbfType::kDouble, "in", false},
      {DbfType::kDouble, " ", false},
      {DbfType::kFloat, "3.4e38", true},
      {DbfType::kFloat, "inf", true},
      {DbfType::kFloat, "3.5e38", false},
      {DbfType::kFloat, "1e-38", false},
      {DbfType::kFloat, "1e308", false},
      // Other types are no numbers.
      {DbfType::kString, "x", true},
      {DbfType::kInlink, "x y", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(epics_takes_number(c.type, c.text), c.taken)
        << dbf_type_name(c.type) << " \"" << c.text << '"';
  }
}

TEST(EpicsTakesMenuValue, ChoicesAndIndexes) {
  DbdDefinitions menus;
  std::string error;
  ASSERT_TRUE(
      read_dbd_text("menu(menuPini) { choice(a, NO) choice(b, YES) choice(c, RUN)\n"
                    "  choice(d, RUNNING) choice(e, PAUSE) choice(f, PAUSED) }\n"
                    "menu(aoOIF) { choice(a, Full) choice(b, Incremental) }\n",
                    "menus.dbd", menus, error))
      << error;
  const DbdMenu& pini = menus.menus[0];
  const DbdMenu& oif = menus.menus[1];
  struct Case {
    const DbdMenu& menu;
    const char* text;
    bool taken;
  } cases[] = {
      {pini, "YES", true},
      {pini, "RUN", true},
      {pini, "yes", false},
      {pini, " YES", false},
      {pini, "YES ", false},
      {pini, "0", true},
      {pini, "5", true},
      {pini, "6", true},
      {pini, "7", false},
      {pini, " 1", true},
      {pini, "1 ", true},
      {pini, "+1", true},
      {pini, "0x1", true},
      {pini, "01", true},
      {pini, "08", false},
      {pini, "1.0", false},
      {pini, "1x", false},
      {pini, " ", false},
      {pini, "- 1", false},
      {pini, "-1", true},
      {pini, "-2", false},
      {pini, "65535", true},
      {pini, "0xffff", true},
      {pini, "65534", false},
      {pini, "32768", false},
      {pini, "65536", false},
      {pini, "-65535", true},
      {pini, "-65536", false},
      {pini, "99999999999", false},
      {pini, "18446744073709551615", true},
      {pini, "18446744073709551614", false},
      {oif, "2", true},
      {oif, "3", false},
      {oif, "Full", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(epics_takes_menu_value(c.menu, c.text), c.taken)
        << c.menu.name << " \"" << c.text << '"';
  }
}

const DbdDefinitions& embedded() {
  static DbdDefinitions d = [] {
    DbdDefinitions defs;
    std::string error;
    EXPECT_TRUE(read_dbd_text(embedded_dbd_text(), kEmbeddedDbdName, defs, error)) << error;
    return defs;
  }();
  return d;
}

// The same definitions as the program has them built in: the tables made at
// build time, the rules of the fields with them.
const DbdDefinitions& tables() {
  static const DbdDefinitions d = embedded_dbd_definitions();
  return d;
}

// A rule as text, its nearest name by its letters.
std::string rule_text(const EpicsFieldRule& r) {
  if (!r.exists) return r.nearest != nullptr ? std::string("none, nearest ") + r.nearest : "none";
  return std::string("exists ") + dbf_type_name(r.type) + " size " + std::to_string(r.size) +
         " menu " + std::to_string(r.menu);
}

struct NamedValue {
  const char* name;
  const char* value;
};

struct Written {
  const char* type;
  std::vector<NamedValue> fields;
  const char* iec_type = "BOOL";
  const char* mapped = "bo";
  bool repeated = false;
};

// A field as a table holds it: a listed name with its index, as set_field
// gives it.
Field field_of(const NamedValue& f) {
  return {.name = f.name, .value = f.value, .listed = classify_field_name(f.name).index};
}

std::string_view or_none(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

// The warnings for the record, its first two fields given as the writer's
// own lines, the rest as its table's: judged twice with the same checks, the
// second time through what the first learnt of the record type; for the
// embedded definitions read at run time, judged through the tables too,
// with its record type's index given, which must give the same.
std::string judged_warnings(const Written& w, const DbdDefinitions& d, int* count, bool indexed);
std::string warnings_for(const Written& w, const DbdDefinitions& d, int* count = nullptr) {
  const std::string read = judged_warnings(w, d, count, false);
  if (&d == &embedded()) {
    int table_count = 0;
    EXPECT_EQ(judged_warnings(w, tables(), &table_count, true), read) << "through the tables";
    if (count != nullptr) {
      EXPECT_EQ(table_count, *count);
    }
  }
  return read;
}
std::string judged_warnings(const Written& w, const DbdDefinitions& d, int* count, bool indexed) {
  EpicsChecks checks{.definitions = &d};
  std::vector<Field> fields;
  for (const NamedValue& f : w.fields) fields.push_back(field_of(f));
  const size_t lines = std::min<size_t>(2, fields.size());
  const EpicsRecord r{
      .type = w.type,
      .type_index = indexed ? record_type_index(w.type) : -1,
      .channel = "X1:ABC-PUMP",
      .lines = std::span<const Field>(fields.data(), lines),
      .fields = std::span<const Field>(fields.data() + lines, fields.size() - lines),
      .repeated = w.repeated};
  const EpicsDeclaration declaration{"X1ABC_Pump", or_none(w.iec_type), or_none(w.mapped)};
  CapturedMessages m;
  int n = check_epics_record(checks, r, declaration);
  EXPECT_EQ(n, m.counted().check_warnings);
  if (count != nullptr) *count = n;
  const std::string first = m.take();
  EXPECT_EQ(check_epics_record(checks, r, declaration), n);
  EXPECT_EQ(m.text, first) << "judged again";
  return first;
}

TEST(CheckEpicsRecord, FieldWarnings) {
  const std::string state(26, 's');
  const std::string desc40(40, 'd');
  const std::string desc41(41, 'd');
  auto bo = [](std::vector<NamedValue> fields) { return warnings_for({"bo", fields}, embedded()); };
  auto ai = [](std::vector<NamedValue> fields) {
    return warnings_for({"ai", fields, "REAL", "ao"}, embedded());
  };
  EXPECT_EQ(bo({{"SCAN", "Passive"},
                {"OUT", "@opc.X1ABC_Pump"},
                {"DTYP", "opc"},
                {"TSE", "-2"},
                {"PINI", "0"},
                {"ZNAM", "Off"},
                {"ONAM", "On"}}),
            "");
  EXPECT_EQ(bo({{"EGU", "mA"}, {"PREC", "3"}}),
            "WARNING: EPICS field EGU in X1:ABC-PUMP: record type bo (of BOOL) has no such field "
            "(mA).\n"
            "WARNING: EPICS field PREC in X1:ABC-PUMP: record type bo (of BOOL) has no such field "
            "(3); did you mean PROC?\n");
  EXPECT_EQ(bo({{"EGU", ""}}),
            "WARNING: EPICS field EGU in X1:ABC-PUMP: record type bo (of BOOL) has no such field "
            "().\n");
  EXPECT_EQ(ai({{"MLOK", "1"}}),
            "WARNING: EPICS field MLOK in X1:ABC-PUMP: record type ai does not let a database set "
            "it (1).\n");
  // Sizes count the terminating zero byte.
  EXPECT_EQ(bo({{"ONAM", state.c_str()}, {"ZNAM", state.c_str() + 1}}),
            "WARNING: EPICS field ONAM in X1:ABC-PUMP: longer than the 25 characters it holds (" +
                state + ").\n");
  EXPECT_EQ(
      ai({{"DESC", desc41.c_str()}, {"ASG", desc40.c_str()}}),
      "WARNING: EPICS field DESC in X1:ABC-PUMP: longer than the 40 characters it holds (" +
          desc41 +
          ").\n"
          "WARNING: EPICS field ASG in X1:ABC-PUMP: longer than the 28 characters it holds (" +
          desc40 + ").\n");
  EXPECT_EQ(ai({{"DESC", desc40.c_str()}}), "");
  EXPECT_EQ(ai({{"PINI", "yes"}, {"HHSV", "MAJOR"}, {"LLSV", "4"}, {"HSV", "5"}}),
            "WARNING: EPICS field PINI in X1:ABC-PUMP: neither a choice of menu menuPini nor an "
            "index EPICS takes (yes); the choices are \"NO\", \"YES\", \"RUN\", \"RUNNING\", "
            "\"PAUSE\", \"PAUSED\".\n"
            "WARNING: EPICS field HSV in X1:ABC-PUMP: neither a choice of menu menuAlarmSevr nor "
            "an index EPICS takes (5); the choices are \"NO_ALARM\", \"MINOR\", \"MAJOR\", "
            "\"INVALID\".\n");
  EXPECT_EQ(ai({{"PREC", "1.5"}, {"HOPR", "1,5"}, {"TSE", "0x10"}, {"DISP", "-1"}}),
            "WARNING: EPICS field PREC in X1:ABC-PUMP: not a value EPICS reads as DBF_SHORT "
            "(1.5).\n"
            "WARNING: EPICS field HOPR in X1:ABC-PUMP: not a value EPICS reads as DBF_DOUBLE "
            "(1,5).\n");
  // Empty values and macro references pass; other links are left alone.
  EXPECT_EQ(ai({{"PREC", ""}, {"PINI", ""}, {"HOPR", "$(HOPR=10)"}, {"DESC", "${D}"}}), "");
  EXPECT_EQ(ai({{"INP", "@opc.x y"}, {"FLNK", "a b c"}, {"DTYP", ""}}), "");
}

// DTYP against the definitions' device lines (measured: EPICS refuses a
// choice no device line gives, letter for letter: "no such device
// support"), and a device address in DOL (iocInit: "can't initialize link
// type CONSTANT").
TEST(CheckEpicsRecord, DeviceSupportAndDeviceAddress) {
  auto bo = [](std::vector<NamedValue> fields, const DbdDefinitions& d) {
    return warnings_for({"bo", fields}, d);
  };
  EXPECT_EQ(bo({{"DTYP", "opc"}}, embedded()), "");
  EXPECT_EQ(bo({{"DTYP", "opcRaw"}}, embedded()), "");
  for (const char* dtyp : {"OPC", "Soft Channel", "opcraw", "opc "}) {
    EXPECT_EQ(bo({{"DTYP", dtyp}}, embedded()),
              std::string("WARNING: EPICS field DTYP in X1:ABC-PUMP: no device() line of the EPICS "
                          "database definitions provides it for record type bo (") +
                  dtyp + ").\n");
  }
  // Definitions without any device line judge no DTYP; with one, a record
  // type without a device line of that name warns.
  DbdDefinitions bare, one;
  std::string error;
  const std::string types =
      "recordtype(bo) { field(DTYP, DBF_DEVICE) { prompt(\"d\") } }\n"
      "recordtype(ai) { field(DTYP, DBF_DEVICE) { prompt(\"d\") } }\n";
  ASSERT_TRUE(read_dbd_text(types, "bare.dbd", bare, error)) << error;
  ASSERT_TRUE(
      read_dbd_text(types + "device(ai, INST_IO, devAiOpc, \"opc\")\n", "one.dbd", one, error))
      << error;
  EXPECT_EQ(bo({{"DTYP", "opc"}}, bare), "");
  EXPECT_EQ(warnings_for({"ai", {{"DTYP", "opc"}}, "REAL", "ao"}, one), "");
  EXPECT_EQ(bo({{"DTYP", "opc"}}, one),
            "WARNING: EPICS field DTYP in X1:ABC-PUMP: no device() line of the EPICS database "
            "definitions provides it for record type bo (opc).\n");

  int count = 0;
  EXPECT_EQ(
      warnings_for({"bo", {{"DOL", "@PLC1.K1VAC_PumpRun"}, {"DTYP", "opc"}}}, embedded(), &count),
      "WARNING: EPICS record X1:ABC-PUMP: EPICS 7's iocInit refuses the device address in "
      "DOL (@PLC1.K1VAC_PumpRun); --out-links writes it in OUT.\n");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(bo({{"OUT", "@PLC1.K1VAC_PumpRun"}, {"DOL", "K1:VAC-OTHER"}}, embedded()), "");
  EXPECT_EQ(warnings_for({"ai", {{"INP", "@PLC1.x"}}, "REAL", "ao"}, embedded()), "");
}

// The hints: the nearest field within two edits (a swap of neighbours is
// one), never one a database cannot set, never as many edits as the name
// has bytes; the choices of a menu of at most 16, none for a longer one.
TEST(CheckEpicsRecord, HintsForTheFix) {
  const DbdDefinitions& d = embedded();
  const DbdRecordType& ai = *find_record_type(d, "ai");
  struct Case {
    const char* name;
    const char* nearest;  // nullptr: no hint
  } cases[] = {
      {"DSEC", "DESC"},   // neighbours swapped
      {"EDSCX", "DESC"},  // a swap and a byte left out: three edits without swaps
      {"DES", "DESC"},
      {"DESCX", "DESC"},
      {"PRECC", "PREC"},
      {"LINRX", "LINR"},
      {"XSV", "HSV"},    // HSV before LSV: the first of two at one edit
      {"ESCX", "DESC"},  // two edits
      {"XYZQ", nullptr},
      {"DESCRIPTION", nullptr},
      {"MLOKX", nullptr},  // MLOK is one edit away,
                           // but no database sets it
      {"AB", nullptr},     // ASG is two edits away: as many as the name has bytes
  };
  for (const Case& c : cases) {
    const char* nearest = nearest_field_name(ai, c.name);
    EXPECT_EQ(nearest != nullptr ? std::string(nearest) : "(none)",
              c.nearest != nullptr ? std::string(c.nearest) : "(none)")
        << c.name;
  }
  EXPECT_EQ(warnings_for({"ai", {{"DSEC", "x"}}, "REAL", "ao"}, d),
            "WARNING: EPICS field DSEC in X1:ABC-PUMP: record type ai (of REAL) has no such field "
            "(x); did you mean DESC?\n");
  // menuScan has 10 choices, one with a blank; a menu of 17 gets no list.
  EXPECT_EQ(warnings_for({"ai", {{"SCAN", "Fast"}}, "REAL", "ao"}, d),
            "WARNING: EPICS field SCAN in X1:ABC-PUMP: neither a choice of menu menuScan nor an "
            "index EPICS takes (Fast); the choices are \"Passive\", \"Event\", \"I/O Intr\", "
            "\"10 second\", \"5 second\", \"2 second\", \"1 second\", \".5 second\", "
            "\".2 second\", \".1 second\".\n");
  for (int count : {16, 17}) {
    DbdDefinitions menus;
    std::string error;
    std::string dbd = "menu(m) {";
    std::string listed = "; the choices are ";
    for (int i = 0; i < count; ++i) {
      std::string c = "c";
      c += std::to_string(i);
      dbd.append(" choice(m_").append(c).append(", \"").append(c).append("\")");
      if (i > 0) listed += ", ";
      listed.append("\"").append(c).append("\"");
    }
    dbd += " } recordtype(ai) { field(ZZ, DBF_MENU) { menu(m) } }";
    ASSERT_TRUE(read_dbd_text(dbd, "m.dbd", menus, error)) << error;
    EXPECT_EQ(warnings_for({"ai", {{"ZZ", "c99"}}, "REAL", "ao"}, menus),
              "WARNING: EPICS field ZZ in X1:ABC-PUMP: neither a choice of menu m nor an index "
              "EPICS takes (c99)" +
                  (count == 16 ? listed : "") + ".\n");
  }
}

TEST(CheckEpicsRecord, RecordWarnings) {
  int count = 0;
  // An IEC type without a counterpart, written with the type the mapping gave.
  EXPECT_EQ(warnings_for({"ai", {}, "TIME", "ao"}, embedded(), &count),
            "WARNING: EPICS record X1:ABC-PUMP: IEC type TIME of X1ABC_Pump has no EPICS "
            "counterpart, written as ai.\n");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(warnings_for({"longin", {}, "ARRAY [1..4] OF INT", "longout"}, embedded()),
            "WARNING: EPICS record X1:ABC-PUMP: IEC type ARRAY [1..4] OF INT of X1ABC_Pump has no "
            "EPICS counterpart, written as longin.\n");
  // A record type chosen by an attribute, or a known IEC type: no warning.
  EXPECT_EQ(warnings_for({"mbbo", {}, "E_Mode", "ao"}, embedded()), "");
  EXPECT_EQ(warnings_for({"ao", {}, "LREAL", "ao"}, embedded()), "");
  EXPECT_EQ(warnings_for({"ao", {}, "lreal", "ao"}, embedded()), "");
  EXPECT_EQ(warnings_for({"ao", {}, nullptr, nullptr}, embedded()), "");

  EXPECT_EQ(warnings_for({"bo", {{"EGU", "mA"}}, "BOOL", "bo", true}, embedded(), &count),
            "WARNING: EPICS record X1:ABC-PUMP: written again with record type bo; EPICS merges "
            "the two, later fields win.\n"
            "WARNING: EPICS field EGU in X1:ABC-PUMP: record type bo (of BOOL) has no such field "
            "(mA).\n");
  EXPECT_EQ(count, 2);

  // Definitions without the record type: one warning, no field checks.
  DbdDefinitions only_ai;
  std::string error;
  ASSERT_TRUE(read_dbd_text("recordtype(ai) { field(NAME, DBF_STRING) { size(61) } }", "ai.dbd",
                            only_ai, error));
  EXPECT_EQ(warnings_for({"bo", {{"EGU", "mA"}, {"DESC", "x"}}}, only_ai),
            "WARNING: EPICS record X1:ABC-PUMP: record type bo is not in the EPICS database "
            "definitions.\n");
  EXPECT_EQ(warnings_for({"ai", {{"DESC", "x"}}, "REAL", "ao"}, only_ai),
            "WARNING: EPICS field DESC in X1:ABC-PUMP: record type ai (of REAL) has no such field "
            "(x).\n");
}

// A value that passed a field's checks passes again without them; any other
// value of the field is judged in full, whatever passed before: a sequence
// of values judged by checks that learn gives what checks judging each
// value afresh give.
TEST(CheckEpicsRecord, AValueThatPassedPassesAgain) {
  const DbdDefinitions& d = embedded();
  EpicsChecks learning{.definitions = &d};
  const char* values[][2] = {{"PINI", "YES"},   {"PINI", "yes"},
                             {"PINI", "YES"},   {"PINI", ""},
                             {"PINI", "yes"},   {"TSE", "-2"},
                             {"TSE", "x"},      {"TSE", "-2"},
                             {"DESC", "short"}, {"DESC", "a description longer than 40 bytes"},
                             {"HHSV", "MAJOR"}, {"HHSV", "MAJO"},
                             {"HHSV", "MAJOR"}};
  for (const char* type : {"ai", "bi"}) {
    for (const auto& [name, value] : values) {
      const Field f = field_of({name, value});
      const EpicsRecord r{.type = type, .channel = "X1:ABC-PUMP", .fields = {&f, 1}};
      const EpicsDeclaration declaration{"X1ABC_Pump", "REAL", "ao"};
      CapturedMessages m;
      EpicsChecks fresh{.definitions = &d};
      const int expected = check_epics_record(fresh, r, declaration);
      const std::string expected_text = m.take();
      EXPECT_EQ(check_epics_record(learning, r, declaration), expected) << name << " " << value;
      EXPECT_EQ(m.text, expected_text) << type << " " << name << " " << value;
    }
  }
}

// The edits counted in a band of the table, against the whole table (optimal
// string alignment, capped at 3), for every pair of names of up to four
// bytes from three letters.
int whole_table_edits(std::string_view a, std::string_view b) {
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return std::min(d[a.size()][b.size()], 3);
}

TEST(FieldNameEdits, AsTheWholeTableCountsThem) {
  std::vector<std::string> names = {""};
  for (size_t from = 0; names.back().size() < 4;) {
    const size_t to = names.size();
    for (size_t i = from; i < to; ++i) {
      for (char c : {'A', 'B', 'C'}) names.push_back(names[i] + c);
    }
    from = to;
  }
  int compared = 0;
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      ASSERT_EQ(field_name_edits(a, b), whole_table_edits(a, b)) << a << " " << b;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 121 * 121);
  EXPECT_EQ(field_name_edits(std::string(100, 'A') + "BC", std::string(100, 'A') + "CB"), 1);
}

// What the checks learn of a record type gives what epics_field_rule gives,
// for every column and every one of the eighteen record types, judged twice
// (the second time from what the first learnt), through the embedded table
// and through definitions read at run time, and for a name of no column.
TEST(LookUpEpicsField, AsTheDefinitionsGiveIt) {
  for (const DbdDefinitions* d : {&tables(), &embedded()}) {
    EpicsChecks checks{.definitions = d};
    for (int round = 0; round < 2; ++round) {
      for (int t = 0; t < kEpicsRecordTypes; ++t) {
        const std::string_view type = record_type_name(t);
        const DbdRecordType* definition = find_record_type(*d, type);
        ASSERT_NE(definition, nullptr) << type;
        for (int i = 0; i <= kRuleColumns; ++i) {
          const std::string_view name = i < kRuleColumns ? rule_column_name(i) : "DSEC";
          const Field f{.name = name, .listed = classify_field_name(name).index};
          EXPECT_EQ(rule_text(look_up_epics_field(checks, type, f)),
                    rule_text(epics_field_rule(*definition, name)))
              << type << " " << name;
        }
      }
    }
    // Without a hint asked for, none is given, for a listed name or another.
    for (std::string_view name : {"PREC", "DSEC"}) {
      const Field f{.name = name, .listed = classify_field_name(name).index};
      EXPECT_EQ(look_up_epics_field(checks, "bo", f, false).nearest, nullptr) << name;
      EXPECT_NE(look_up_epics_field(checks, "bo", f).nearest, nullptr) << name;
    }
    EXPECT_FALSE(look_up_epics_field(checks, "nosuch", {.name = "DESC"}).exists);
  }
  // A record type of none of the eighteen is looked up each time.
  DbdDefinitions calc;
  std::string error;
  ASSERT_TRUE(read_dbd_text("recordtype(calc) { field(DESC, DBF_STRING) { size(41) } }", "calc.dbd",
                            calc, error));
  EpicsChecks calc_checks{.definitions = &calc};
  for (int round = 0; round < 2; ++round) {
    const Field desc{.name = "DESC", .listed = classify_field_name("DESC").index};
    EXPECT_EQ(rule_text(look_up_epics_field(calc_checks, "calc", desc)),
              "exists DBF_STRING size 41 menu -1");
    EXPECT_EQ(look_up_epics_field(calc_checks, "calc", {.name = "DSEC"}).nearest,
              std::string_view("DESC"));
  }
}

}  // namespace
}  // namespace gvl2db
