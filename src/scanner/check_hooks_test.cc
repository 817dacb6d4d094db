// What the scan tells the checks: the IEC type of each declaration as
// written, whatever its form, declarations of several names, and the two
// checks of --strict alone.
#include "scanner/check_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "dbwriter/db_writer.h"
#include "epics/embedded_dbd.h"
#include "scanner/scanner.h"

namespace gvl2db {
namespace {

struct ChecksRun {
  std::string messages;
  int warnings = 0;
};

ChecksRun scan_with_checks(const std::string& text, bool strict) {
  static const DbdDefinitions definitions = [] {
    DbdDefinitions d;
    std::string error;
    EXPECT_TRUE(read_dbd_text(embedded_dbd_text(), kEmbeddedDbdName, d, error)) << error;
    return d;
  }();
  EpicsChecks checks{.definitions = &definitions};
  WriteOptions options;
  options.out_links = true;
  options.strict = strict;
  options.checks = &checks;
  DbOutput out;
  CapturedMessages m;
  scan_declarations(text, out, &options);
  return ChecksRun{m.text, static_cast<int>(m.counted().check_warnings)};
}

std::string no_counterpart(const char* channel, const char* iec, const char* variable,
                           const char* type) {
  return std::string("WARNING: EPICS record ") + channel + ": IEC type " + iec + " of " + variable +
         " has no EPICS counterpart, written as " + type + ".\n";
}

TEST(CheckHooks, DeclaredTypesAsWritten) {
  const std::string opc = " (*~ (OPC : 1 : x) *)\n";
  auto ao = [](const char* iec) { return no_counterpart("K1:VAC-A", iec, "K1VAC_A", "ao"); };
  struct Case {
    std::string text;
    std::string messages;
  } cases[] = {
      {"K1VAC_A : DATE_AND_TIME;" + opc,
       no_counterpart("K1:VAC-A", "DATE_AND_TIME", "K1VAC_A", "ao")},
      {"K1VAC_A AT %I* : ARRAY [1..4] OF TIME;" + opc,
       no_counterpart("K1:VAC-A", "ARRAY [1..4] OF TIME", "K1VAC_A", "ao")},
      {"K1VAC_A AT %Q*:ARRAY[0..9] OF LTIME := [10(0)];" + opc,
       no_counterpart("K1:VAC-A", "ARRAY[0..9] OF LTIME", "K1VAC_A", "ao")},
      {"K1VAC_A:\n  POINTER\tTO  BOOL;" + opc,
       no_counterpart("K1:VAC-A", "POINTER TO BOOL", "K1VAC_A", "bo")},
      {"K1VAC_A : ST_Motor;" + opc, no_counterpart("K1:VAC-A", "ST_Motor", "K1VAC_A", "ao")},
      {"K1VAC_A : (* the time *) TIME;" + opc, no_counterpart("K1:VAC-A", "TIME", "K1VAC_A", "ao")},
      // Known types, in any form, and a record type of another pair: no warning.
      {"K1VAC_A AT %I* : lreal := 1.5;" + opc, ""},
      {"K1VAC_A : (* c *) REAL;" + opc, ""},
      {"K1VAC_A : E_Mode;" + opc + "(*& TYPE:mbbo *)", ""},
      // TwinCAT 3 text is no part of the type either, nor does its colon
      // end a location.
      {"K1VAC_A AT %I* : {attribute 'x' := 'y z'} BOOL;" + opc, ""},
      {"K1VAC_A : 'lit' \"w\" BOOL := TRUE;" + opc, ""},
      {"K1VAC_A AT %I* // c: d\n : BOOL;" + opc, ""},
      {"K1VAC_A : {a} TIME // x\n;" + opc, no_counterpart("K1:VAC-A", "TIME", "K1VAC_A", "ao")},
      {"K1VAC_A : (**) ARRAY[1..2] (**)OF(**)TIME(**);" + opc,
       no_counterpart("K1:VAC-A", "ARRAY[1..2] OF TIME", "K1VAC_A", "ao")},
      {"K1VAC_A : ARRAY[1..2] OF{a}INT := [1, 2];" + opc,
       no_counterpart("K1:VAC-A", "ARRAY[1..2] OF INT", "K1VAC_A", "longout")},
      {"K1VAC_A : TIME;" + opc + "(*& TYPE:longout *)", ""},
      // Comments end where the scan ends them. A quoted value whose token
      // holds "*)" or "**)" before its closing quote: the scan reads the
      // record attribute comment on to that quote, and on to the "*)" after.
      {"K1VAC_A : INT (*&X:\"p*)q\"*);" + opc, ""},
      {"K1VAC_A : ST_Motor (*&X:\"p*)q\"*);" + opc, ao("ST_Motor")},
      {"K1VAC_A : ST_Motor (*&DESC:\"a**)b\"**);" + opc, ao("ST_Motor")},
      // A "*)" that begins a quoted value's piece, or stands in a piece
      // without the closing quote, still ends it; so does the first "*)" of
      // a plain or OPC attribute comment, quotes or not.
      {"K1VAC_A : ST_Motor (*&X:\"*) Q;" + opc, ao("ST_Motor Q")},
      {"K1VAC_A : ST_Motor (*&X:\"p q*) Q;" + opc, ao("ST_Motor Q")},
      {"K1VAC_A : ST_Motor (* \"p*) Q (* \" *);" + opc, ao("ST_Motor Q")},
      {"K1VAC_A : ST_Motor (*~ \"p*) Q (*~ \" *);" + opc, ao("ST_Motor Q")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan_with_checks(c.text, false).messages, c.messages) << c.text;
  }
}

// A published declaration of several names gives a record for the last
// one only: a warning in every run with checks, counted.
TEST(CheckHooks, DeclarationsOfSeveralNames) {
  const std::string opc = " (*~ (OPC : 1 : x) *)\n";
  auto several = [](const char* names, const char* last) {
    return std::string("WARNING: Declaration of several variables (") + names + "): only " + last +
           " is published.\n";
  };
  struct Case {
    std::string text;
    std::string first_message;  // the first line of what the scan says
  } cases[] = {
      {"K1VAC_A, K1VAC_B : REAL;" + opc, several("K1VAC_A, K1VAC_B", "K1VAC_B")},
      {"VAR_GLOBAL\n  K1VAC_A,\n  K1VAC_B ,K1VAC_C AT %Q* : REAL;" + opc,
       several("K1VAC_A, K1VAC_B ,K1VAC_C", ",K1VAC_C")},
      {"K1VAC_A, (* the second *) K1VAC_B : REAL;" + opc + "(*~ (OPC : 1 : again) *)",
       several("K1VAC_A, K1VAC_B", "K1VAC_B")},
      {"K1VAC_A,K1VAC_B : REAL;" + opc, several("K1VAC_A,K1VAC_B", "K1VAC_A,K1VAC_B")},
      // The only comma is the variable's first byte.
      {"K1VAC_A ,K1VAC_B : REAL;" + opc, several("K1VAC_A ,K1VAC_B", ",K1VAC_B")},
      {"K1VAC_X : INT;" + opc + "K1VAC_A, K1VAC_B : REAL;" + opc + "(*& DESC:x *)",
       several("K1VAC_A, K1VAC_B", "K1VAC_B")},
      // One name: commas in comments, in initial values, in an earlier
      // declaration that is not published.
      {"K1VAC_X : INT; (*~ (OPC_PROP[0101] : a, b : d) *) K1VAC_A : REAL;" + opc, ""},
      {"K1VAC_A : ARRAY[1..2] OF TIME := [1, 2];" + opc + "K1VAC_B : INT;" + opc,
       no_counterpart("K1:VAC-A", "ARRAY[1..2] OF TIME", "K1VAC_A", "ao")},
      {"K1VAC_A, K1VAC_B : REAL; K1VAC_C : REAL;" + opc, ""},
      {"K1VAC_A, K1VAC_B : REAL; (*& DESC:x *)", ""},
      // What the scan passes over between the names, where the scan ends
      // it: a quoted value holding "*)" or a comma joins no names.
      {"K1VAC_A, (*&X:\"p*)q,\"*) K1VAC_B : REAL;" + opc, several("K1VAC_A, K1VAC_B", "K1VAC_B")},
      {"K1VAC_A (*&X:\"p*)q,\"*) K1VAC_B : REAL;" + opc, ""},
      {"K1VAC_A, (*& DESC:x *) {attribute 'y'} K1VAC_B : REAL;" + opc,
       several("K1VAC_A, K1VAC_B", "K1VAC_B")},
      {"K1VAC_A 'x,' K1VAC_B : REAL;" + opc, ""},
      {"K1VAC_A,(* b *)K1VAC_B : REAL;" + opc, several("K1VAC_A, K1VAC_B", "K1VAC_B")},
      // The variable's piece begins inside the word before it: that word
      // is one of the names, whole.
      {"K1VAC_A,(K1VAC_B : REAL;" + opc, several("K1VAC_A,(K1VAC_B", "(K1VAC_B")},
      // A text passed over between the name and its colon.
      {"K1VAC_A, K1VAC_B{x} : REAL;" + opc, several("K1VAC_A, K1VAC_B", "K1VAC_B")},
      // Many texts passed over between the names, each ending a word.
      {"K1VAC_A, (**)(**)'x'{y} K1VAC_B(**)K1VAC_C : REAL;" + opc, ""},
      {"K1VAC_A, (**)(**)'x'{y} K1VAC_B (**), K1VAC_C : REAL;" + opc,
       several("K1VAC_A, K1VAC_B , K1VAC_C", "K1VAC_C")},
  };
  for (const Case& c : cases) {
    for (bool strict : {true, false}) {
      ChecksRun run = scan_with_checks(c.text, strict);
      EXPECT_EQ(run.messages.substr(0, run.messages.find('\n') + 1), c.first_message) << c.text;
      const bool warned = c.first_message.starts_with("WARNING: Declaration");
      EXPECT_EQ(run.warnings, warned ? 1 : c.first_message.empty() ? 0 : 1) << c.text;
    }
  }
}

// The OPC UA mode maps the declared type as the checks read it, with or
// without checks: a type it cannot map refuses the record.
TEST(CheckHooks, OpcuaMappingReadsTheTypeAsTheScan) {
  const std::string opc = " (*~ (OPC : 1 : x) *)\n";
  auto refused = [](const char* iec, const char* variable = "K1VAC_A") {
    return std::string("ERROR: IEC type ") + iec + " of " + variable +
           " has no record type for OPC UA (the list does not say what it holds): "
           "give one with TYPE in a record attribute comment.\n"
           "ERROR: Unable to write EPICS dB record for (" +
           variable + ").\n";
  };
  struct Case {
    std::string text;
    std::string record_type;  // of the record written; empty: refused
    std::string messages;
  } cases[] = {
      {"K1VAC_A : INT (*&X:\"p*)q\"*);" + opc, "longout", ""},
      {"K1VAC_A : REAL (*& DESC:\"a*)b\" *) (* c *);" + opc, "ao", ""},
      {"K1VAC_A : ST_Motor (*&X:\"p*)q\"*);" + opc, "", refused("ST_Motor")},
      {"K1VAC_A : {x} BOOL;" + opc, "bo", ""},
      {"K1VAC_A : POINTER TO (* INT *) INT;" + opc, "", refused("POINTER TO INT")},
      // AT right after a comment's "*)", then a comment: the name held runs
      // into that comment, and the type's colon is looked for after it.
      {"(* x *)AT(* a: b *) : ST_Motor;" + opc, "", refused("ST_Motor", "*)AT(*")},
  };
  for (const Case& c : cases) {
    WriteOptions options;
    options.device = Device::kOpcua;
    options.opcua_list = "a";
    DbOutput out;
    CapturedMessages m;
    const int written = scan_declarations(c.text, out, &options);
    EXPECT_EQ(m.text, c.messages) << c.text;
    EXPECT_EQ(written, c.record_type.empty() ? 0 : 1) << c.text;
    const std::string_view db = output_text(out);
    EXPECT_EQ(db.substr(0, db.find('\n')),
              c.record_type.empty() ? "" : "record(" + c.record_type + ",\"K1:VAC-A\") {")
        << c.text;
  }
}

TEST(CheckHooks, StrictOnlyChecks) {
  const std::string suppressed =
      "WARNING: Record attribute comment with only settings, closed with **), suppresses the "
      "record of K1VAC_A.\n";
  const std::string a = "K1VAC_A : INT; (*~ (OPC : 1 : x) *)";
  struct Case {
    std::string text;
    std::string messages;
    int warnings;
  } cases[] = {
      {a + " (*& _DEFOPC:PLC2 **)", suppressed, 1},
      {a + " (* note *) (*& _defopc:PLC2 _DEFTSE:5 **)", suppressed, 1},
      // Suppressing on purpose, a comment after the record, or no record due.
      {a + " (*& DESC:hidden **)", "", 0},
      {a + " (*& **)", "", 0},
      {a + " (*& DESC:x _DEFOPC:PLC2 **)", "", 0},
      {a + " (*& DESC:x *) (*& _DEFOPC:PLC2 **)", "", 0},
      {"(*& _DEFOPC:PLC2 **) " + a, "", 0},
      {"K1VAC_A : INT; (*& _DEFOPC:PLC2 **) (*~ (OPC : 1 : x) *)", "", 0},
      // _DEFTSE: an integer, or a warning naming what it became.
      {"(*& _DEFTSE:fast **)",
       "WARNING: _DEFTSE value fast is not an integer: the default TSE becomes 0.\n", 1},
      {"(*& _DefTse:\"12 s\" **)",
       "WARNING: _DEFTSE value 12 s is not an integer: the default TSE becomes 12.\n", 1},
      {"(*& _DEFTSE:1.5 **)",
       "WARNING: _DEFTSE value 1.5 is not an integer: the default TSE becomes 1.\n", 1},
      {"(*& _DEFTSE:\"\" **)",
       "WARNING: _DEFTSE value  is not an integer: the default TSE becomes 0.\n", 1},
      {"(*& _DEFTSE:-2 _DEFTSE:+7 _DEFTSE:\"3 \" **)", "", 0},
  };
  for (const Case& c : cases) {
    ChecksRun strict = scan_with_checks(c.text, true);
    EXPECT_EQ(strict.messages, c.messages) << c.text;
    EXPECT_EQ(strict.warnings, c.warnings) << c.text;
    // Without --strict (--dbd alone) neither check runs.
    EXPECT_EQ(scan_with_checks(c.text, false).messages, "") << c.text;
  }
}

}  // namespace
}  // namespace gvl2db
