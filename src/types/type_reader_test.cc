// Reading type declarations into the type table.
#include "types/type_reader.h"

#include <gtest/gtest.h>

#include "capture.h"

namespace gvl2db {
namespace {

// Feeds declaration text to read_types and checks what lands in a TypeTable: types, members,
// enumeration components and the constants behind array bounds. A test builds a table, reads one
// or more texts into it, then looks the results up with find_type or bound_value. Where messages
// matter, a CapturedMessages is set up before the read, so that the exact text and the count of
// check warnings can be compared afterwards. member_names and components_text flatten a type into
// one comparable value, so a wrong order or an extra entry fails as plainly as a missing one.
std::vector<std::string> member_names(const TypeDef& t) {
  std::vector<std::string> names;
  for (const TypeMember& m : t.members) names.push_back(m.name);
  return names;
}

// One text holds six declarations back to back, so each one must also end where the next begins.
// Enumeration components are left to EnumerationComponents; here only the kind and base type of
// E_Mode are checked.
TEST(TypeReader, KindsOfTypes) {
  TypeTable table;
  read_types(
      "TYPE ST_Base : STRUCT nId : DINT; END_STRUCT END_TYPE\n"
      "TYPE ST_Valve EXTENDS ST_Base :\n"
      "STRUCT\n"
      "  bOpen, bClosed : BOOL;\n"
      "  fPos : REAL := 1.5;\n"
      "END_STRUCT\n"
      "END_TYPE\n"
      "TYPE U_Raw : UNION nWord : WORD; aBytes : ARRAY[0..1] OF BYTE; END_UNION END_TYPE\n"
      "TYPE T_Level : LREAL; END_TYPE\n"
      "TYPE T_Percent : INT(0..100); END_TYPE\n"
      "TYPE E_Mode : (Off := 0, Auto := 16#10) UINT := Off; END_TYPE\n",
      "DUTs/x.TcDUT", table);
  ASSERT_EQ(table.types.size(), 6u);
  // The odd letter case is deliberate: lookup goes through an upper-cased key, while `name` and
  // `base` keep the spelling of the declaration.
  const TypeDef* valve = find_type(table, "st_VALVE");
  ASSERT_NE(valve, nullptr);
  EXPECT_EQ(valve->kind, TypeKind::kStruct);
  EXPECT_EQ(valve->base, "ST_Base");
  EXPECT_EQ(member_names(*valve), (std::vector<std::string>{"bOpen", "bClosed", "fPos"}));
  // `bOpen, bClosed : BOOL` gives two members, so fPos is at index 2. Its initial value 1.5 must
  // not end up in the type name.
  EXPECT_EQ(valve->members[2].type.name, "REAL");
  EXPECT_EQ(valve->place.fixed.file, "DUTs/x.TcDUT");
  EXPECT_EQ(valve->place.fixed.line, 2);
  EXPECT_EQ(valve->members[0].place.fixed.line, 4);
  EXPECT_EQ(valve->members[0].place.fixed.column, 3);
  const TypeDef* raw = find_type(table, "U_Raw");
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->kind, TypeKind::kUnion);
  ASSERT_EQ(raw->members.size(), 2u);
  // The dimensions are split off the type, so `name` is the element type BYTE and not the whole
  // ARRAY text.
  EXPECT_EQ(raw->members[1].type.dimensions.size(), 1u);
  EXPECT_EQ(raw->members[1].type.name, "BYTE");
  const TypeDef* level = find_type(table, "t_level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->kind, TypeKind::kAlias);
  EXPECT_EQ(level->alias.name, "LREAL");
  const TypeDef* percent = find_type(table, "T_Percent");
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(percent->alias.name, "INT");
  // INT(0..100) is split as well: `name` holds INT alone and the limits go to range_low and
  // range_high.
  EXPECT_TRUE(percent->alias.has_range);
  EXPECT_EQ(percent->alias.range_low, 0);
  EXPECT_EQ(percent->alias.range_high, 100);
  const TypeDef* mode = find_type(table, "E_Mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->kind, TypeKind::kEnum);
  EXPECT_EQ(mode->alias.name, "UINT");
}

// Shows which sections make members. VAR_INPUT, VAR_OUTPUT, plain VAR, RETAIN and PERSISTENT do;
// VAR_IN_OUT, VAR_TEMP, VAR_STAT and VAR CONSTANT do not. The sections after METHOD and PROPERTY
// belong to those, so bHard, nLocal and nProp must stay out too. The text has no
// END_FUNCTION_BLOCK, yet the block is stored.
TEST(TypeReader, FunctionBlockSections) {
  TypeTable table;
  read_types(
      "FUNCTION_BLOCK PUBLIC FB_Pump EXTENDS FB_Base IMPLEMENTS I_Pump, I_Run\n"
      "VAR_INPUT bStart : BOOL; END_VAR\n"
      "VAR_OUTPUT fSpeed : REAL; END_VAR\n"
      "VAR_IN_OUT stRef : ST_X; END_VAR\n"
      "VAR nState : INT; END_VAR\n"
      "VAR RETAIN nRuns : UDINT; END_VAR\n"
      "VAR PERSISTENT nHours : UDINT; END_VAR\n"
      "VAR_TEMP nTmp : INT; END_VAR\n"
      "VAR_STAT nStat : INT; END_VAR\n"
      "VAR CONSTANT cMax : INT := 3; END_VAR\n"
      "nState := nState + 1;\n"
      "METHOD M_Reset : BOOL\n"
      "VAR_INPUT bHard : BOOL; END_VAR\n"
      "VAR nLocal : INT; END_VAR\n"
      "PROPERTY P_Speed : REAL\n"
      "VAR nProp : INT; END_VAR\n",
      "POUs/FB_Pump.TcPOU", table);
  const TypeDef* fb = find_type(table, "FB_PUMP");
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(fb->kind, TypeKind::kFunctionBlock);
  EXPECT_EQ(fb->base, "FB_Base");
  EXPECT_EQ(member_names(*fb),
            (std::vector<std::string>{"bStart", "fSpeed", "nState", "nRuns", "nHours"}));
}

TEST(TypeReader, MemberPragmasAndComments) {
  TypeTable table;
  read_types(
      "TYPE ST_G : STRUCT\n"
      "  {attribute 'hide'}\n"
      "  nSecret : INT;\n"
      "  {attribute 'OPC.UA.DA' := '0'}\n"
      "  nOut : INT;\n"
      "  {attribute 'OPC.UA.DA.Access' := '1'} {attribute 'OPC.UA.DA.Description' := 'Gauge'}\n"
      "  fP : REAL; (*~ (OPC_PROP[0100] : mbar : unit) *) (*& NAME:PRESS *)\n"
      "  n : INT;\n"
      "END_STRUCT END_TYPE\n",
      "x", table);
  const TypeDef* g = find_type(table, "ST_G");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->members.size(), 4u);
  // The two flags are independent: 'hide' sets only `hidden`, and 'OPC.UA.DA' := '0' sets only
  // `excluded`.
  EXPECT_TRUE(g->members[0].hidden);
  EXPECT_FALSE(g->members[0].excluded);
  EXPECT_TRUE(g->members[1].excluded);
  EXPECT_FALSE(g->members[1].hidden);
  EXPECT_EQ(g->members[2].access, "1");
  EXPECT_EQ(g->members[2].description, "Gauge");
  ASSERT_EQ(g->members[2].opc_comments.size(), 1u);
  // The text between the comment marks is kept untrimmed, with its leading and trailing blank.
  EXPECT_EQ(g->members[2].opc_comments[0], " (OPC_PROP[0100] : mbar : unit) ");
  ASSERT_EQ(g->members[2].record_comments.size(), 1u);
  EXPECT_EQ(g->members[2].record_comments[0], " NAME:PRESS ");
  // Pragmas and comments belong to one member only.
  EXPECT_FALSE(g->members[3].hidden || g->members[3].excluded);
  EXPECT_TRUE(g->members[3].access.empty() && g->members[3].opc_comments.empty());
}

// The constants resolve to nMax = 12 and nTwice = 12 + 12 = 24, so a constant may be built from
// earlier ones. nNot stands in a section without CONSTANT and must not become usable as a bound.
TEST(TypeReader, ArrayBoundsWithConstants) {
  TypeTable table;
  read_types(
      "VAR_GLOBAL CONSTANT nMax : INT := 12; nTwice : INT := nMax + nMax; END_VAR\n"
      "VAR_GLOBAL nNot : INT := 5; END_VAR\n"
      "TYPE ST_A : STRUCT\n"
      "  a : ARRAY[1..12] OF INT;\n"
      "  b : ARRAY[0..nMax-1, -2..GVL_Const.nTwice] OF INT;\n"
      "  c : ARRAY[1..2] OF ARRAY[0..3] OF INT;\n"
      "  d : ARRAY[0..nMax*2] OF INT;\n"
      "  e : ARRAY[0..nNot] OF INT;\n"
      "  p : POINTER TO INT;\n"
      "END_STRUCT END_TYPE\n",
      "x", table);
  const TypeDef* a = find_type(table, "ST_A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->members.size(), 6u);
  // Each row names a member, a dimension and its expected bounds. Row {1, 1, -2, 24} is the second
  // dimension of b: a negative literal, and a qualified name found by its part after the dot. Rows
  // {2, 0, ...} and {2, 1, ...} show the nested arrays of c flattened into one list, outer first.
  struct Case {
    int member;
    int dimension;
    long long low, high;
  } cases[] = {{0, 0, 1, 12}, {1, 0, 0, 11}, {1, 1, -2, 24}, {2, 0, 1, 2}, {2, 1, 0, 3}};
  for (const Case& c : cases) {
    // at() throws when a dimension is missing, which fails the test instead of reading outside the
    // vector.
    const ArrayDimension& d = a->members[c.member].type.dimensions.at(c.dimension);
    long long low = 0;
    long long high = 0;
    EXPECT_TRUE(bound_value(table, d.low, low) && bound_value(table, d.high, high))
        << c.member << " " << c.dimension;
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
  long long v = 0;
  // The two failures differ: d is not readable as a sum of terms, while e is readable but names a
  // constant that the table lacks.
  EXPECT_FALSE(bound_value(table, a->members[3].type.dimensions[0].high, v));  // a product
  // The text is rebuilt with one blank between words, so `nMax*2` comes back as "nMax * 2".
  EXPECT_EQ(a->members[3].type.dimensions[0].high.text, "nMax * 2");
  EXPECT_FALSE(bound_value(table, a->members[4].type.dimensions[0].high, v));  // no constant
  EXPECT_TRUE(a->members[5].type.pointer);
}

TEST(TypeReader, TypeDefinedTwiceIsAnErrorAndTheFirstStands) {
  TypeTable table;
  CapturedMessages messages;
  read_types("TYPE ST_X : STRUCT a : INT; END_STRUCT END_TYPE\n", "one.TcDUT", table);
  read_types("\n\nTYPE st_x : STRUCT b : INT; END_STRUCT END_TYPE\n", "two.TcDUT", table);
  EXPECT_EQ(messages.take(),
            "ERROR: Type st_x is defined twice: first at one.TcDUT:1, again at two.TcDUT:3; the "
            "first definition is used.\n");
  EXPECT_EQ(messages.counted().check_warnings, 1);  // it fails a --strict run
  ASSERT_EQ(table.types.size(), 1u);
  // The member tells the definitions apart: `a` comes from the first, `b` from the second.
  EXPECT_EQ(find_type(table, "ST_X")->members[0].name, "a");
}

TEST(TypeReader, MalformedTextEndsQuietly) {
  // Cut at every byte, a declaration never reads past its end nor reports.
  const std::string text =
      "TYPE ST_A EXTENDS B : STRUCT a : ARRAY[0..n-1] OF INT; {attribute 'hide'} b : INT; "
      "END_STRUCT END_TYPE FUNCTION_BLOCK F VAR_INPUT x : INT; END_VAR";
  CapturedMessages messages;
  // The bound is inclusive, so the whole text is read too. A cut view has no terminator, so the
  // reader has to go by its length. The table must be new for each cut: in a shared one ST_A would
  // be reported as defined twice once its END_TYPE is included.
  for (size_t n = 0; n <= text.size(); ++n) {
    TypeTable table;
    read_types(std::string_view(text).substr(0, n), "x", table);
  }
  EXPECT_EQ(messages.take(), "");
}

// The quick look that decides whether a run's lists are read for types.
TEST(TypeReader, MayDefineTypes) {
  // The look needs TYPE as a word of its own, in any letter case, with a name after it. It is no
  // promise of a definition: the first case has no END_TYPE and still gives true.
  const struct {
    const char* text;
    bool may;
  } cases[] = {
      {"TYPE ST_A : STRUCT", true},
      {"x;\ntype\n\tst_a", true},
      {"FUNCTION_BLOCK FB_A", false},   // a .TcPOU's: those are read whole
      {"(*& TYPE:mbbo *)", false},      // no name after it
      {"K1VAC_TYPE_X : BOOL;", false},  // no word of its own
      {"TYPES x", false},
      {"TYPE", false},
      {"", false},
      {"VAR_GLOBAL CONSTANT n : INT := 1; END_VAR", false},  // read when the run has types
  };
  for (const auto& c : cases) EXPECT_EQ(may_define_types(c.text), c.may) << c.text;
}

// Writes each component as name=value followed by a blank, which is why the expected strings end
// in one, as in "A=0 B=1 ".
std::string components_text(const TypeDef& t) {
  std::string text;
  for (const EnumComponent& c : t.components) {
    text += c.name + "=" + std::to_string(c.value) + " ";
  }
  return text;
}

// Components in order, each value as given or one more than the previous
// one's, with the pragmas, base type and initial value around them.
TEST(TypeReader, EnumerationComponents) {
  struct Case {
    const char* text;
    const char* components;
    const char* base;
  };
  // The cases cover what counts as a value: signs, underscores and bases (8#17 is 15, 2#1010 is
  // 10). Counting goes on from a given value, so E := +5 makes F 6. With no base type written it
  // is INT. Values are wider than 32 bits, and at the largest long long the next component repeats
  // the value instead of overflowing.
  const Case cases[] = {
      {"TYPE E_X : (A := 0, B, C := 16#10, D := -1) UINT := B; END_TYPE", "A=0 B=1 C=16 D=-1 ",
       "UINT"},
      {"{attribute 'qualified_only'}\n{attribute 'strict'}\n{attribute 'to_string'}\n"
       "TYPE E_X :\n(\n  A,\n  B,\n  C\n);\nEND_TYPE",
       "A=0 B=1 C=2 ", "INT"},
      {"TYPE E_X : (A := 1_000, B, C := 8#17, D := 2#1010, E := +5, F) DINT; END_TYPE",
       "A=1000 B=1001 C=15 D=10 E=5 F=6 ", "DINT"},
      {"TYPE E_X : (A := -3, B, C, D := 16#FFFF_FFFF, E) LINT; END_TYPE",
       "A=-3 B=-2 C=-1 D=4294967295 E=4294967296 ", "LINT"},
      {"TYPE E_X : (A := 16#7FFFFFFFFFFFFFFF, B) LINT; END_TYPE",
       "A=9223372036854775807 B=9223372036854775807 ", "LINT"},
  };
  for (const Case& c : cases) {
    TypeTable table;
    CapturedMessages messages;
    read_types(c.text, "x", table);
    const TypeDef* e = find_type(table, "E_X");
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_EQ(e->kind, TypeKind::kEnum);
    EXPECT_TRUE(e->values_read);
    EXPECT_EQ(components_text(*e), c.components) << c.text;
    EXPECT_EQ(e->alias.name, c.base) << c.text;
    EXPECT_EQ(messages.take(), "");
  }
}

// A value that is no integer literal is an error naming it (counted for
// --strict); the type is kept, without states.
TEST(TypeReader, EnumerationValueThatIsNoLiteral) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Even a reference to an earlier component or a literal in parentheses is refused.
  // 16#8000000000000000 is one more than a long long holds. In the third case both A and B are
  // bad, but only A is reported: one message per enumeration.
  const Case cases[] = {
      {"TYPE E_X : (A := 1, B := A + 1); END_TYPE",
       "ERROR: Value A + 1 of B in enumeration E_X is no integer literal: the enumeration gives no "
       "states.\n"},
      {"TYPE E_X : (A, B := A); END_TYPE",
       "ERROR: Value A of B in enumeration E_X is no integer literal: the enumeration gives no "
       "states.\n"},
      {"TYPE E_X : (A := 2 * 3, B := A); END_TYPE",
       "ERROR: Value 2 * 3 of A in enumeration E_X is no integer literal: the enumeration gives "
       "no states.\n"},
      {"TYPE E_X : (A := 16#8000000000000000); END_TYPE",
       "ERROR: Value 16#8000000000000000 of A in enumeration E_X is no integer literal: the "
       "enumeration gives no states.\n"},
      {"TYPE E_X : (A := (1), B := 2); END_TYPE",
       "ERROR: Value (1) of A in enumeration E_X is no integer literal: the enumeration gives no "
       "states.\n"},
      {"TYPE E_X : (A := - -1); END_TYPE",
       "ERROR: Value - - 1 of A in enumeration E_X is no integer literal: the enumeration gives "
       "no states.\n"},
  };
  for (const Case& c : cases) {
    TypeTable table;
    CapturedMessages messages;
    read_types(c.text, "x", table);
    const TypeDef* e = find_type(table, "E_X");
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_FALSE(e->values_read) << c.text;
    EXPECT_EQ(messages.take(), c.message);
    // take() empties only the text; the counts are differences from the start of the capture, so
    // they are still there.
    EXPECT_EQ(messages.counted().check_warnings, 1) << c.text;
  }
}

// Text that only holds the word TYPE (a log, prose) defines nothing: a
// definition must be whole, from its name and colon to its end.
TEST(TypeReader, TheWordTypeAloneDefinesNothing) {
  // Each text breaks off or goes wrong at another point: no colon after the name, more than a type
  // after it, a structure, list or section without its end.
  for (const char* text : {
           "WARNING: record type bo (of BOOL) has no such field.\nWARNING: again.\n",
           "type\nWARNING: EPICS field EGU; in K1;",  // not an alias: more than a type
           "TYPE ST_A : STRUCT a : INT;",             // never closed
           "TYPE E : (a, b END_TYPE",
           "FUNCTION_BLOCK F VAR_INPUT a : INT;",
       }) {
    TypeTable table;
    CapturedMessages messages;
    read_types(text, "x", table);
    // The streamed operands are evaluated only when the check fails, so types[0] is not touched
    // while the table is empty.
    EXPECT_TRUE(table.types.empty()) << text << " " << table.types[0]->name;
    EXPECT_EQ(messages.take(), "");
  }
}

}  // namespace
}  // namespace gvl2db
