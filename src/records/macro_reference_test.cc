// Complete macro references and the texts that only look like one.
#include "records/macro_reference.h"

#include <gtest/gtest.h>

namespace gvl2db {
namespace {

// The length covers the reference alone, not the text after it. An opening bracket may stand in a
// default, as in ${P=a(b}, but not in a name: $(A$(B)) fails at the inner $.
TEST(MacroReference, Lengths) {
  struct Case {
    const char* text;
    size_t length;
  } cases[] = {
      {"$(P)ABC", 4}, {"${P}ABC", 4},  {"$(P=X1:)ABC", 8}, {"${P=X1:}ABC", 8}, {"$(Dev_1)", 8},
      {"$(P=)", 5},   {"${P=a(b}", 8}, {"$P:ABC", 0},      {"$(P:ABC", 0},     {"$()", 0},
      {"${P)", 0},    {"$(P}", 0},     {"$(P=a}b)", 0},    {"$(P=a)b)", 6},    {"$(A$(B))", 0},
      {"$(P-Q)", 0},  {"$", 0},        {"(P)", 0},         {"$(P=X1", 0},      {"${=X}", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(macro_reference_length(c.text), c.length) << c.text;
  EXPECT_TRUE(holds_macro_reference("pump $(DEV) speed"));
  // Both dollars are tried: the first has no bracket after it, the second no closing one.
  EXPECT_FALSE(holds_macro_reference("$5 or $(nothing"));
}

}  // namespace
}  // namespace gvl2db
