// The text of a PROGRAM that is scanned: the POU's own declaration alone,
// its header and the sections whose variables are no part of the program's
// instance blanked, lines kept.
#include "driver/program_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/twincat_xml.h"

namespace gvl2db {
namespace {

// A POU file holding `declaration` as the POU's own, and a method, a
// property (with its getter), an action and a transition that each declare
// a variable of their own.
std::string pou_file(const std::string& declaration) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<TcPlcObject Version=\"1.1.0.1\">\n"
         "  <POU Name=\"MAIN\" Id=\"{1}\" SpecialFunc=\"None\">\n"
         "    <Declaration><![CDATA[" +
         declaration +
         "]]></Declaration>\n"
         "    <Implementation><ST><![CDATA[nCount := nCount + 1;]]></ST></Implementation>\n"
         "    <Method Name=\"M\" Id=\"{2}\">\n"
         "      <Declaration><![CDATA[METHOD M : BOOL\nVAR_INPUT\n    bM : BOOL;\nEND_VAR\n]]>"
         "</Declaration>\n"
         "    </Method>\n"
         "    <Property Name=\"P\" Id=\"{3}\">\n"
         "      <Declaration><![CDATA[PROPERTY P : INT]]></Declaration>\n"
         "      <Get Name=\"Get\" Id=\"{4}\">\n"
         "        <Declaration><![CDATA[VAR\n    nGet : INT;\nEND_VAR\n]]></Declaration>\n"
         "      </Get>\n"
         "    </Property>\n"
         "    <Action Name=\"A\" Id=\"{5}\"><Declaration><![CDATA[nA : INT;]]></Declaration>"
         "</Action>\n"
         "    <Transition Name=\"T\" Id=\"{6}\"><Declaration><![CDATA[nT : INT;]]>"
         "</Declaration></Transition>\n"
         "  </POU>\n"
         "</TcPlcObject>\n";
}

// What the scan reads of a text: its words, each line's words on a line of
// their own (the blanks between them made one).
std::string words_by_line(const std::string& text) {
  std::string out;
  bool blank = true;
  for (char c : text) {
    if (c == '\n') {
      out += '\n';
      blank = true;
    } else if (c == ' ') {
      blank = true;
    } else {
      if (blank && !out.empty() && out.back() != '\n') out += ' ';
      out += c;
      blank = false;
    }
  }
  return out;
}

// The lines of pou_file after its declaration.
size_t lines_after_declaration() {
  const std::string file = pou_file("");
  return static_cast<size_t>(std::count(file.begin(), file.end(), '\n')) - 3;
}

TEST(ProgramText, OnlyThePouOwnDeclarationIsKept) {
  std::string text = pou_file("PROGRAM MAIN\nVAR\n    nCount : INT;\nEND_VAR\n");
  const size_t length = text.size();
  EXPECT_EQ(keep_unit_declaration_text(text.data(), text.size()), 1);
  EXPECT_EQ(text.size(), length);
  EXPECT_EQ(words_by_line(text), "\n\n\nPROGRAM MAIN\nVAR\nnCount : INT;\nEND_VAR\n" +
                                     std::string(lines_after_declaration(), '\n'));
}

TEST(ProgramText, OnlyTheFirstPouCounts) {
  std::string text =
      "<TcPlcObject><POU Name=\"A\"><Declaration><![CDATA[PROGRAM A]]></Declaration></POU>"
      "<POU Name=\"B\"><Declaration><![CDATA[PROGRAM B]]></Declaration></POU></TcPlcObject>";
  EXPECT_EQ(keep_unit_declaration_text(text.data(), text.size()), 1);
  EXPECT_EQ(words_by_line(text), "PROGRAM A");
  // A Declaration outside any POU, or inside one's child, is no POU's own.
  text =
      "<TcPlcObject><Declaration><![CDATA[x]]></Declaration><POU><Method><Declaration>"
      "<![CDATA[y]]></Declaration></Method><Declaration/></POU></TcPlcObject>";
  EXPECT_EQ(keep_unit_declaration_text(text.data(), text.size()), 0);
  EXPECT_EQ(words_by_line(text), "");
}

TEST(ProgramText, SectionsOfTheInstanceAreKept) {
  const struct {
    const char* what;
    std::string declaration;
    std::string name;  // empty: no program
    std::string kept;  // the words of the POU's own declaration, by line
  } cases[] = {
      {"the sections of the instance, header blanked",
       "{attribute 'qualified_only'}\n(*& _DEFOPC:PLC1 **)\nPROGRAM MAIN\n"
       "VAR_INPUT\n a : BOOL;\nEND_VAR\nVAR_OUTPUT\n b : BOOL;\nEND_VAR\n"
       "VAR RETAIN\n c : INT;\nEND_VAR\nVAR PERSISTENT\n d : INT;\nEND_VAR\n"
       "VAR CONSTANT\n e : INT := 1;\nEND_VAR\nVAR\n f : INT; (*~ (OPC : 1 : x) *)\nEND_VAR\n",
       "MAIN",
       "{attribute 'qualified_only'}\n(*& _DEFOPC:PLC1 **)\n\nVAR_INPUT\na : BOOL;\nEND_VAR\n"
       "VAR_OUTPUT\nb : BOOL;\nEND_VAR\nVAR RETAIN\nc : INT;\nEND_VAR\nVAR PERSISTENT\nd : "
       "INT;\nEND_VAR\nVAR CONSTANT\ne : INT := 1;\nEND_VAR\nVAR\nf : INT; (*~ (OPC : 1 : x) "
       "*)\nEND_VAR\n"},
      {"the sections of no instance blanked whole, comments and all",
       "PROGRAM Main_2\nVAR_TEMP\n t : INT; (*~ (OPC : 1 : x) *)\nEND_VAR\n"
       "VAR_IN_OUT\n io : INT; (*~ (OPC : 1 : x) *)\nEND_VAR\nVAR_STAT s : INT; END_VAR\n"
       "VAR_EXTERNAL x : INT; END_VAR VAR_INST i : INT; END_VAR\nvar_temp u : INT; end_var\n"
       "VAR v : INT; END_VAR\n",
       "Main_2", "\n\n\n\n\n\n\n\n\n\nVAR v : INT; END_VAR\n"},
      {"an END_VAR in a comment, a pragma or a string ends no section",
       "PROGRAM P VAR_TEMP (* END_VAR *) {attribute 'x' := 'END_VAR'} s : STRING := 'END_VAR';\n"
       "// END_VAR\nt : INT;\nEND_VAR VAR k : INT; END_VAR",
       "P", "\n\n\nVAR k : INT; END_VAR"},
      {"a section left open runs to the end", "PROGRAM P VAR k : INT; END_VAR VAR_TEMP\nt : INT;",
       "P", "VAR k : INT; END_VAR\n"},
      {"a comment before the header, the words in any case", "(* a program *) program Prg VAR",
       "Prg", "(* a program *) VAR"},
      {"a function block is none of a program's", "FUNCTION_BLOCK FB_X\nVAR a : INT; END_VAR", "",
       ""},
      {"nor is a function", "FUNCTION F_X : INT\nVAR_INPUT a : INT; END_VAR", "", ""},
      {"nor a program without its name", "PROGRAM {attribute 'x'} VAR a : INT; END_VAR", "", ""},
      {"nor a declaration without its header", "VAR a : INT; END_VAR", "", ""},
  };
  for (const auto& c : cases) {
    std::string text = pou_file(c.declaration);
    const size_t length = text.size();
    const std::string name = keep_program_variables(text.data(), text.size());
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(text.size(), length) << c.what;
    if (name.empty()) continue;
    std::string kept = words_by_line(text);
    // The lines before and after the declaration are the file's.
    ASSERT_TRUE(kept.starts_with("\n\n\n")) << c.what;
    const size_t after = lines_after_declaration();
    ASSERT_GE(kept.size(), 3 + after) << c.what;
    ASSERT_EQ(kept.substr(kept.size() - after), std::string(after, '\n')) << c.what;
    kept = kept.substr(3, kept.size() - 3 - after);
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST(ProgramText, TextThatIsNoXmlIsNoProgram) {
  std::string text = "PROGRAM MAIN\nVAR a : INT; END_VAR\n";
  const std::string before = text;
  EXPECT_EQ(keep_program_variables(text.data(), text.size()), "");
  EXPECT_EQ(text, before);
}

}  // namespace
}  // namespace gvl2db
