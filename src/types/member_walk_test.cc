// The walk through a structured variable's members: names, items, order,
// arrays, and what it leaves out with which message.
#include "types/member_walk.h"

#include <gtest/gtest.h>

#include <random>

#include "capture.h"
#include "types/attribute_text.h"
#include "types/type_reader.h"

namespace gvl2db {
namespace {

// Shared by three of the tests below, so a change here moves their expected leaves and counts.
// ST_Valve uses T_Percent before its declaration, which holds only because member types are looked
// up by name after the whole text is read.
const char kTypes[] =
    "VAR_GLOBAL CONSTANT nMax : INT := 2; END_VAR\n"
    "TYPE ST_Base : STRUCT nId : DINT; END_STRUCT END_TYPE\n"
    "TYPE ST_Valve EXTENDS ST_Base : STRUCT\n"
    "  bOpen : BOOL;\n"
    "  {attribute 'hide'} nHidden : INT;\n"
    "  {attribute 'OPC.UA.DA' := '0'} nExcluded : INT;\n"
    "  fPos : T_Percent; (*& NAME:POSITION *)\n"
    "END_STRUCT END_TYPE\n"
    "TYPE T_Percent : INT(0..100); END_TYPE\n"
    "TYPE T_Alias : T_Percent; END_TYPE\n"
    "TYPE ST_Line : STRUCT\n"
    "  aValves : ARRAY[0..nMax-1] OF ST_Valve;\n"
    "  aGrid : ARRAY[1..2, -1..0] OF BOOL;\n"
    "  pRaw : POINTER TO INT;\n"
    "  fbTimer : TON;\n"
    "  sName : STRING(20);\n"
    "  aBad : ARRAY[0..nMax*2] OF INT;\n"
    "END_STRUCT END_TYPE\n"
    "TYPE ST_Loop : STRUCT a : INT; stMe : ST_Loop; END_STRUCT END_TYPE\n";

// What one walk produced, flattened to text so that a single vector comparison checks content and
// order together.
struct Walked {
  std::vector<std::string> leaves;  // name suffix, item suffix, type
  WalkResult result;
  std::string messages;
};

// Walks a variable of the named type, always called K1VAC_X. That name appears in the messages but
// not in the leaves, which hold only the suffixes the walk appends to it.
Walked walk(const TypeTable& table, std::string_view type, WalkOptions options = {}) {
  Walked out;
  // Must exist before walk_members runs, so that the messages land in it instead of the test's
  // output.
  CapturedMessages m;
  TypeSpec spec;
  spec.name = type;
  out.result = walk_members(table, spec, "K1VAC_X", {}, options, [&](const MemberLeaf& l) {
    std::string text = l.name_suffix + " " + l.item_suffix + " " + l.type;
    if (l.has_range)
      text += " " + std::to_string(l.range_low) + ".." + std::to_string(l.range_high);
    out.leaves.push_back(text);
  });
  out.messages = m.take();
  return out;
}

TEST(MemberWalk, NamesItemsAndOrder) {
  TypeTable table;
  read_types(kTypes, "DUTs/t.TcDUT", table);
  const Walked valve = walk(table, "st_valve");
  // The base's nId comes before the type's own members, and the hidden and excluded members vanish
  // without a message. The NAME pair changes only the record name: the item keeps .fPos. T_Percent
  // is followed down to INT with its range.
  EXPECT_EQ(valve.leaves, (std::vector<std::string>{":NID .nId DINT", ":BOPEN .bOpen BOOL",
                                                    ":POSITION .fPos INT 0..100"}));
  EXPECT_EQ(valve.messages, "");
  const Walked line = walk(table, "ST_Line");
  // With nMax = 2 the bound nMax-1 gives elements 0 and 1. In aGrid the last index runs fastest; a
  // name joins the indexes with colons, an item with commas.
  EXPECT_EQ(line.leaves, (std::vector<std::string>{
                             ":AVALVES:0:NID .aValves[0].nId DINT",
                             ":AVALVES:0:BOPEN .aValves[0].bOpen BOOL",
                             ":AVALVES:0:POSITION .aValves[0].fPos INT 0..100",
                             ":AVALVES:1:NID .aValves[1].nId DINT",
                             ":AVALVES:1:BOPEN .aValves[1].bOpen BOOL",
                             ":AVALVES:1:POSITION .aValves[1].fPos INT 0..100",
                             ":AGRID:1:-1 .aGrid[1,-1] BOOL",
                             ":AGRID:1:0 .aGrid[1,0] BOOL",
                             ":AGRID:2:-1 .aGrid[2,-1] BOOL",
                             ":AGRID:2:0 .aGrid[2,0] BOOL",
                             ":SNAME .sName STRING",
                         }));
  // Two valves of three members, four grid cells and one string: 6 + 4 + 1.
  EXPECT_EQ(line.result.records, 11);
  EXPECT_EQ(line.result.warnings, 2);
  // The reader accepts only sums and differences, so the "*" makes the bound unreadable although
  // nMax is known. The message shows "nMax * 2" with spaces because the reader joins the tokens
  // again.
  EXPECT_EQ(line.result.errors, 1);
  EXPECT_EQ(line.messages,
            "WARNING: Member K1VAC_X.pRaw of type POINTER TO INT is left out: a pointer or "
            "reference has no value to publish.\n"
            "WARNING: Member K1VAC_X.fbTimer of type TON is left out: the run defines no such "
            "type.\n"
            "ERROR: Array bound nMax * 2 of K1VAC_X.aBad is neither an integer nor a constant of "
            "the lists, nor a sum or difference of them: left out.\n");
}

TEST(MemberWalk, PaddingFollowsTheLargestAbsoluteBound) {
  TypeTable table;
  read_types(
      "TYPE A : STRUCT a : ARRAY[1..12] OF BOOL; b : ARRAY[-10..1] OF BOOL; END_STRUCT END_TYPE",
      "x", table);
  const Walked a = walk(table, "A");
  // Both arrays have 12 elements, as -10..1 includes 0.
  ASSERT_EQ(a.leaves.size(), 24u);
  EXPECT_EQ(a.leaves[0], ":A:01 .a[1] BOOL");
  EXPECT_EQ(a.leaves[11], ":A:12 .a[12] BOOL");
  // Two digits come from the 10 of the low bound, and the sign is not counted: -1 becomes -01 and
  // 1 becomes 01. Items keep the plain index.
  EXPECT_EQ(a.leaves[12], ":B:-10 .b[-10] BOOL");
  EXPECT_EQ(a.leaves[21], ":B:-01 .b[-1] BOOL");
  EXPECT_EQ(a.leaves[23], ":B:01 .b[1] BOOL");
}

TEST(MemberWalk, RefusalsOfTheWalk) {
  TypeTable table;
  read_types(kTypes, "DUTs/t.TcDUT", table);
  std::string deep = "TYPE S0 : STRUCT x : INT; END_STRUCT END_TYPE\n";
  // Each type wraps the one before, so type Sn has n + 1 levels of members: S15 has 16, S16 has
  // 17.
  for (int i = 1; i <= 16; ++i) {
    deep += "TYPE S" + std::to_string(i) + " : STRUCT s : S" + std::to_string(i - 1) +
            "; END_STRUCT END_TYPE\n";
  }
  read_types(deep, "deep", table);
  const Walked loop = walk(table, "ST_Loop");
  // Only the member that leads back to its own type is dropped; its sibling a stays.
  EXPECT_EQ(loop.leaves, (std::vector<std::string>{":A .a INT"}));
  EXPECT_EQ(loop.messages, "ERROR: Type ST_Loop holds itself (K1VAC_X.stMe): left out.\n");
  EXPECT_EQ(walk(table, "S15").leaves.size(), 1u);  // sixteen levels of members
  const Walked too_deep = walk(table, "S16");
  EXPECT_TRUE(too_deep.leaves.empty());
  EXPECT_EQ(too_deep.messages.rfind("ERROR: Members of K1VAC_X.s.s", 0), 0u) << too_deep.messages;
  // The OPC UA mode: an array of scalars is one record, one of structures an error.
  const Walked opcua = walk(table, "ST_Line", {.scalar_arrays = false, .struct_arrays = false});
  // aValves is declared first but gives no leaf in this mode, so aGrid leads, without an index.
  EXPECT_EQ(opcua.leaves[0], ":AGRID .aGrid BOOL");
  EXPECT_NE(opcua.messages.find("ERROR: Array K1VAC_X.aValves of structures has no element "
                                "nodes"),
            std::string::npos);
  // Arrays in arrays multiply: a variable gives at most 65536 records.
  TypeTable big;
  // 300 elements of 300 each would be 90000 records, though neither array alone passes the limit.
  read_types(
      "TYPE R : STRUCT a : ARRAY[1..300] OF BOOL; END_STRUCT END_TYPE\n"
      "TYPE B : STRUCT r : ARRAY[1..300] OF R; END_STRUCT END_TYPE",
      "big", big);
  const Walked many = walk(big, "B");
  EXPECT_EQ(many.leaves.size(), 65536u);
  EXPECT_EQ(many.messages,
            "ERROR: K1VAC_X gives more than 65536 member records: the rest are left out.\n");
  // Counting gives the same numbers without a message.
  const Walked quiet = walk(table, "ST_Line", {.quiet = true});
  EXPECT_EQ(quiet.result.records, 11);
  EXPECT_EQ(quiet.messages, "");
}

// Bytes changed at random in a set of types never crash the reader or the
// walk, nor make either read outside the text (the sanitizer builds check).
TEST(MemberWalk, ChangedBytesAreReadSafely) {
  // The fixed seed repeats the same changes on every run, so a failure can be reproduced.
  std::mt19937 random(30);
  const std::string_view bytes = ":;()[]{}.,'\"*~&-+ \n0129TYPE";
  for (int round = 0; round < 400; ++round) {
    std::string text = kTypes;
    for (int n = 0; n < 6; ++n) {
      text[random() % text.size()] = bytes[random() % bytes.size()];
    }
    TypeTable table;
    {
      // Changed text may make the reader report errors; they are captured here and not checked.
      // The walk below needs no capture, as it runs quiet.
      CapturedMessages quiet;
      read_types(text, "x", table);
    }
    // Every other round links the table first, so the walk meets both linked and unlinked types.
    if (round % 2 == 0) link_types(table);
    for (const auto& type : table.types) {
      TypeSpec spec;
      spec.name = type->name;
      walk_members(table, spec, "V", {}, {.quiet = true}, [](const MemberLeaf&) {});
    }
  }
}

TEST(AttributeText, GroupsAndPairs) {
  const std::vector<AttributeText> groups = read_opc_groups(
      " (OPC : 1 : x) (OPC_PROP [0005] : 1 : read) (OPC_PROP[0100] : m bar :u) (bad) ");
  // Four parentheses give three groups: (bad) has no colon and is dropped.
  ASSERT_EQ(groups.size(), 3u);
  // The space before the bracket is removed from the name, while the one inside "m bar" stays in
  // the value.
  EXPECT_EQ(groups[1].name, "OPC_PROP[0005]");
  EXPECT_EQ(groups[1].value, "1");
  EXPECT_EQ(groups[2].value, "m bar");
  const std::vector<AttributeText> pairs = read_record_pairs(" NAME:X  DESC:\"a   b\" EGU:mm");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].name, "NAME");
  EXPECT_EQ(pairs[0].value, "X");
  // The quotes go, and the run of spaces inside them shrinks to one.
  EXPECT_EQ(pairs[1].value, "a b");
  EXPECT_EQ(pairs[2].value, "mm");
}

}  // namespace
}  // namespace gvl2db
