// The OPC UA type mapping, type by type, with the forms it refuses.
#include "records/opcua_type.h"

#include <gtest/gtest.h>

namespace gvl2db {
namespace {

TEST(MapOpcuaType, EveryMappedType) {
  struct Case {
    // Case and blanks vary on purpose: the mapping drops white space and raises letters before it
    // compares, so the tab and newline form of the LREAL array is looked up as ARRAY[1..3]OFLREAL.
    const char* declared;
    const char* record;
    const char* egu;
    // Set for arrays only, and it must tell apart element types that share one scalar record: SINT
    // and UINT are both longout alone, but CHAR and USHORT as elements.
    const char* ftvl;
    // One byte more than the text needs. STRING(39) still fits a stringout and gives 0, while
    // STRING(40) is the first to become an lso, with 40 + 1 = 41. A WSTRING counts three bytes for
    // each character, so WSTRING(20) gives 3 * 20 + 1 = 61 and is an lso even at length 1. The
    // largest lengths that fit 65535 are here too: STRING(65534) meets it exactly, and
    // WSTRING(21844) gives 65533.
    uint32_t sizv;
    // High bound minus low bound plus one, so -5..5 gives 11 and 0..0 gives 1. The last case
    // reaches the largest count that 32 bits hold.
    uint32_t nelm;
    // The record column still names the output type for the date types; this flag is all that sets
    // them apart from a plain STRING.
    bool input_only;
  } cases[] = {
      {"BOOL", "bo", "", "", 0, 0, false},
      {"sint", "longout", "", "", 0, 0, false},
      {"INT", "longout", "", "", 0, 0, false},
      {"DINT", "longout", "", "", 0, 0, false},
      {"USINT", "longout", "", "", 0, 0, false},
      {"UINT", "longout", "", "", 0, 0, false},
      {"UDINT", "longout", "", "", 0, 0, false},
      {"BYTE", "longout", "", "", 0, 0, false},
      {"WORD", "longout", "", "", 0, 0, false},
      {"DWORD", "longout", "", "", 0, 0, false},
      {"LINT", "int64out", "", "", 0, 0, false},
      {"ULINT", "int64out", "", "", 0, 0, false},
      {"LWORD", "int64out", "", "", 0, 0, false},
      {"TIME", "int64out", "ms", "", 0, 0, false},
      {"ltime", "int64out", "ns", "", 0, 0, false},
      {"TOD", "longout", "", "", 0, 0, false},
      {"TIME_OF_DAY", "longout", "", "", 0, 0, false},
      {"REAL", "ao", "", "", 0, 0, false},
      {"LREAL", "ao", "", "", 0, 0, false},
      {"STRING", "stringout", "", "", 0, 0, false},
      {"STRING(1)", "stringout", "", "", 0, 0, false},
      {"STRING(39)", "stringout", "", "", 0, 0, false},
      {"STRING(40)", "lso", "", "", 41, 0, false},
      {"STRING[20]", "stringout", "", "", 0, 0, false},
      {"STRING[40]", "lso", "", "", 41, 0, false},
      {"WSTRING[20]", "lso", "", "", 61, 0, false},
      {"String ( 80 )", "lso", "", "", 81, 0, false},
      {"STRING(65534)", "lso", "", "", 65535, 0, false},
      {"WSTRING", "lso", "", "", 241, 0, false},
      {"WSTRING(1)", "lso", "", "", 4, 0, false},
      {"WSTRING(20)", "lso", "", "", 61, 0, false},
      {"WSTRING(21844)", "lso", "", "", 65533, 0, false},
      {"DATE", "stringout", "", "", 0, 0, true},
      {"DT", "stringout", "", "", 0, 0, true},
      {"DATE_AND_TIME", "stringout", "", "", 0, 0, true},
      {"ARRAY[1..10] OF BOOL", "aao", "", "UCHAR", 0, 10, false},
      {"ARRAY [0..9] OF USINT", "aao", "", "UCHAR", 0, 10, false},
      {"array[0..0] of byte", "aao", "", "UCHAR", 0, 1, false},
      {"ARRAY[-5..5] OF SINT", "aao", "", "CHAR", 0, 11, false},
      {"ARRAY[1..3] OF INT", "aao", "", "SHORT", 0, 3, false},
      {"ARRAY[1..3] OF UINT", "aao", "", "USHORT", 0, 3, false},
      {"ARRAY[1..3] OF WORD", "aao", "", "USHORT", 0, 3, false},
      {"ARRAY[1..3] OF DINT", "aao", "", "LONG", 0, 3, false},
      {"ARRAY[1..3] OF UDINT", "aao", "", "ULONG", 0, 3, false},
      {"ARRAY[1..3] OF DWORD", "aao", "", "ULONG", 0, 3, false},
      {"ARRAY[1..3] OF LINT", "aao", "", "INT64", 0, 3, false},
      {"ARRAY[1..3] OF ULINT", "aao", "", "UINT64", 0, 3, false},
      {"ARRAY[1..3] OF LWORD", "aao", "", "UINT64", 0, 3, false},
      {"ARRAY[1..3] OF REAL", "aao", "", "FLOAT", 0, 3, false},
      {"ARRAY[1..3]\tOF\nLREAL", "aao", "", "DOUBLE", 0, 3, false},
      {"ARRAY[-2147483648..2147483646] OF BOOL", "aao", "", "UCHAR", 0, 4294967295u, false},
  };
  for (const Case& c : cases) {
    const OpcuaType m = map_opcua_type(c.declared);
    EXPECT_EQ(m.record, c.record) << c.declared;
    EXPECT_EQ(m.egu, c.egu) << c.declared;
    EXPECT_EQ(m.ftvl, c.ftvl) << c.declared;
    EXPECT_EQ(m.sizv, c.sizv) << c.declared;
    EXPECT_EQ(m.nelm, c.nelm) << c.declared;
    EXPECT_EQ(m.input_only, c.input_only) << c.declared;
  }
}

// The texts fail at different steps. BOOL INT becomes BOOLINT, which is no scalar. STRING(0) gives
// the length 0, which also means "no such text". STRING(65535) and WSTRING(21845) both need 65536
// bytes, one too many. In the two-dimensional array the high bound reads as 2,1..3, which is no
// number, and in the nested one the element type is itself an array. STRING, TIME and DATE are
// known scalars but have no FTVL, so they cannot be elements.
TEST(MapOpcuaType, Refused) {
  for (const char* declared : {"",
                               "POINTER TO INT",
                               "REFERENCE TO REAL",
                               "E_Mode",
                               "ST_Pump",
                               "FB_Motor",
                               "BOOL INT",
                               "STRING(0)",
                               "STRING()",
                               "STRING(n)",
                               "STRING(+5)",
                               "STRING(65535)",
                               "STRING(80",
                               "STRING80)",
                               "STRING[20)",
                               "STRING(20]",
                               "STRING[]",
                               "WSTRING(21845)",
                               "WSTRING(0)",
                               "ARRAY[1..2,1..3] OF INT",
                               "ARRAY[1..2] OF ARRAY[1..3] OF INT",
                               "ARRAY[1..10] OF STRING",
                               "ARRAY[1..10] OF TIME",
                               "ARRAY[1..10] OF DATE",
                               "ARRAY[1..10] OF ST_Pump",
                               "ARRAY[5..4] OF INT",
                               "ARRAY[1..nMax] OF INT",
                               "ARRAY[1..10]",
                               "ARRAY[1..10] OF",
                               "ARRAY[..10] OF INT",
                               "ARRAY[1..2147483648] OF INT",
                               "ARRAY[1.5..3] OF INT",
                               "ARRAY[*] OF INT",
                               "ARRAY[1..10] OF POINTER TO INT",
                               "TIME(5)",
                               "LREALX"}) {
    // An empty record type is how the mapping reports a refusal.
    EXPECT_EQ(map_opcua_type(declared).record, "") << declared;
  }
}

// NELM holds 2^32 - 1 elements: one more is no record, though the type maps.
TEST(MapOpcuaType, MoreElementsThanNelmHolds) {
  struct Case {
    const char* declared;
    // Set only once both bounds are read and the element type is accepted. The bound 2147483648
    // does not fit a signed 32-bit number and STRING has no FTVL, so those two cases are refused
    // before the elements are counted and leave it false.
    bool over_nelm;
    // The full range of bounds has 2147483647 + 2147483648 + 1 = 4294967296 elements, which 32
    // bits would wrap to 0; the mapping counts in 64 bits to see the excess. Dropping one element
    // at either end gives 4294967295, which is still taken.
    uint32_t nelm;
  } cases[] = {
      {"ARRAY[-2147483648..2147483647] OF INT", true, 0},
      {"ARRAY[-2147483648..2147483647] OF BOOL", true, 0},
      {"ARRAY[-2147483647..2147483647] OF DINT", false, 4294967295u},
      {"ARRAY[-2147483648..2147483646] OF REAL", false, 4294967295u},
      {"ARRAY[1..2147483648] OF INT", false, 0},
      {"ARRAY[-2147483648..2147483647] OF STRING", false, 0},
  };
  for (const Case& c : cases) {
    const OpcuaType m = map_opcua_type(c.declared);
    EXPECT_EQ(m.over_nelm, c.over_nelm) << c.declared;
    EXPECT_EQ(m.nelm, c.nelm) << c.declared;
    // A count of 0 marks a refusal here, since an accepted array has at least one element; so only
    // the two cases with 4294967295 elements expect an aao.
    EXPECT_EQ(m.record, c.over_nelm || c.nelm == 0 ? "" : "aao") << c.declared;
  }
}

}  // namespace
}  // namespace gvl2db
